// The sound-effect service: voice choice by importance and age, the once-per-frame rule, the log.
#include "engine/audio/SoundEffects.h"

#include "engine/audio/Music.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mf {

namespace {

// Starts short sounds on a fixed set of voices and keeps its own table of what they carry, timed
// in Director frames rather than asked of the device. A start goes from play through load, which
// caches parsed files, and chooseVoice, then to the audio device and, if open, the log. Voices
// point into the cache, so an entry must outlive the voices that use it.
struct SoundEffectsPart : EnginePart {
    std::unique_ptr<SoundEffects> effects = std::make_unique<SoundEffects>();
    // Voices go quiet before the device (in the audio part behind this one) goes.
    void shutDown() override { effects->stopAll(); }
};

} // namespace

std::unique_ptr<EnginePart> makeSoundEffectsPart() {
    return std::make_unique<SoundEffectsPart>();
}

SoundEffects& SoundEffects::getInstance() {
    return *EngineState::get<SoundEffectsPart>(EngineState::Part::SoundEffects).effects;
}

SoundEffects::~SoundEffects() = default;

const EffectSound* SoundEffects::load(const std::string& file) {
    if (auto it = mSounds.find(file); it != mSounds.end()) return it->second.get();
    // The null entry is made before reading, so a missing or malformed file keeps it and later
    // calls return null without reading again.
    auto& slot = mSounds[file];
    auto bytes = FileUtils::getInstance().getContents(file);
    if (!bytes) {
        logOnce("effect-missing:" + file, "effect: " + file + ": file not found");
        return nullptr;
    }
    auto sound = std::make_unique<EffectSound>();
    sound->file = file;
    sound->bytes = std::move(*bytes);
    std::string fault;
    if (!parseWav(sound->bytes, *sound, fault)) {
        logOnce("effect-bad:" + file, "effect: " + file + ": " + fault);
        return nullptr;
    }
    slot = std::move(sound);
    return slot.get();
}

void SoundEffects::preload(const std::string& file) {
    load(file);
}

// Returns the first free voice, else the least important one not above `priority`, else -1. With
// voices of priority 5, 2 and 2 started at frames 10, 40 and 20, a new 3 takes the third; a new 1
// gets -1.
int SoundEffects::chooseVoice(uint64_t frame, int priority) const {
    int chosen = -1;
    for (int i = 0; i < kEffectVoices; ++i) {
        const Voice& v = mVoices[i];
        if (!v.sound || v.ends <= frame) return i; // a free voice
        if (v.priority > priority) continue;
        const Voice* c = chosen < 0 ? nullptr : &mVoices[chosen];
        if (!c || v.priority < c->priority || (v.priority == c->priority && v.started < c->started))
            chosen = i;
    }
    return chosen;
}

void SoundEffects::play(const std::string& file, int priority, float gain) {
    if (mVolume <= 0 || gain <= 0) return;
    const uint64_t frame = Director::getInstance().frameCount();
    if (frame != mFrameOfStarts) {
        mFrameOfStarts = frame;
        mStartedThisFrame.clear();
    }
    if (std::find(mStartedThisFrame.begin(), mStartedThisFrame.end(), file) != mStartedThisFrame.end())
        return;
    const EffectSound* sound = load(file);
    if (!sound) return;
    const int voice = chooseVoice(frame, priority);
    if (voice < 0) return; // every voice carries something more important
    // Noted only once a voice is taken, so a start dropped here can be tried again in the same
    // frame with a higher priority.
    mStartedThisFrame.push_back(file);
    // Started at frame 100, a sound of 30 frames ends at 130: busy through 129, free from 130.
    mVoices[voice] = {sound, priority, frame, frame + static_cast<uint64_t>(sound->frames)};
    // A gain above 1 counts as 1. Gain 0.5 at volume 80 gives 0.4, logged as 40.
    const float volume = std::min(1.0f, gain) * float(mVolume) / 100.0f;
    audioDevice().startVoice(voice, *sound, volume);
    if (mLog.isOpen()) {
        char line[64];
        std::snprintf(line, sizeof line, " %.4g\n", double(volume * 100.0f));
        mLog.write(std::to_string(frame) + ' ' + file + line); // readable while the run goes on
    }
}

void SoundEffects::stopAll() {
    // The list of this frame's starts stays, so an effect already started in this frame cannot
    // start again until the next.
    for (Voice& v : mVoices)
        v = {};
    audioDevice().stopVoices();
}

bool SoundEffects::openLog(const std::string& path, std::string& error) {
    if (mLog.open(path, error)) return true;
    error = "option --sound-log: " + error;
    return false;
}

std::vector<std::string> SoundEffects::playing() const {
    const uint64_t frame = Director::getInstance().frameCount();
    std::vector<std::string> out;
    for (const Voice& v : mVoices)
        out.push_back(v.sound && v.ends > frame ? v.sound->file : "");
    return out;
}

} // namespace mf
