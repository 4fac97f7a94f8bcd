// The sound-effect service: voice choice by importance and age, the once-per-frame rule, the log.
#include "engine/platform/SoundEffects.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mf {

namespace {

// Decides in loop frames which effects start and on which voice, then passes each start to the
// sound device, if there is one, and to the log. A request first has its file loaded and checked,
// with the outcome remembered, and then looks for a voice. Whether a voice is free follows from
// the end frame computed from the file's length, not from the device. Voices point into the cache
// of loaded sounds, so an entry must not be removed or replaced while a voice refers to it.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

struct SoundEffectsPart : EnginePart {
    std::unique_ptr<SoundEffects> effects = std::make_unique<SoundEffects>();
    // Voices go quiet before the music player (and its device) behind this part goes.
    void shutDown() override { effects->stopAll(); }
};

// Asked for at each use and possibly null, so callers test the result.
EffectVoices* deviceVoices() {
    return music().effectVoices();
}

} // namespace

std::unique_ptr<EnginePart> makeSoundEffectsPart() {
    return std::make_unique<SoundEffectsPart>();
}

SoundEffects& SoundEffects::getInstance() {
    return *EngineState::get<SoundEffectsPart>(EngineState::Part::SoundEffects).effects;
}

SoundEffects::~SoundEffects() = default;

// Walks the chunks that follow the 12-byte header and succeeds at the first data chunk. On failure
// `out` may already be partly filled.
bool parseWav(const std::string& b, EffectSound& out, std::string& fault) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        fault = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(b, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // adding a huge size to body could where size_t is 32 bits.
        if (size > b.size() - body) {
            fault = "a chunk runs past the end of the file";
            return false;
        }
        if (b.compare(at, 4, "fmt ") == 0 && size >= 16) {
            const int format = le16(b, body);
            out.channels = le16(b, body + 2);
            out.rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
            // Past this check the channel count and rate are not zero, which the divisions for the
            // data chunk rely on.
            if (format != 1 || bits != 16 || out.channels < 1 || out.channels > 2 || out.rate < 8000 ||
                out.rate > 96000) {
                fault = "not 16-bit PCM in one or two channels";
                return false;
            }
            haveFormat = true;
        } else if (b.compare(at, 4, "data") == 0) {
            if (!haveFormat) {
                fault = "sound data before its format";
                return false;
            }
            // Two bytes per sample and channel: 88200 bytes of stereo are 22050 samples, which at
            // 44100 Hz last 30 frames. One sample more makes it 31, so a voice is not counted as
            // free before its sound ends.
            out.samples = size / (2 * out.channels);
            if (out.samples == 0) {
                fault = "no sound in it";
                return false;
            }
            out.frames = static_cast<int>(std::ceil(double(out.samples) * 60.0 / out.rate));
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        at = body + size + (size & 1);
    }
    fault = haveFormat ? "no sound data" : "no format chunk";
    return false;
}

const EffectSound* SoundEffects::load(const std::string& file) {
    if (auto it = mSounds.find(file); it != mSounds.end()) return it->second.get();
    // The empty slot is made before reading, so a failed file leaves a null behind and later calls
    // return it without trying the file again.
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

// Returns the first free voice, else the least important one not above `priority`, the oldest
// among equals, else -1. If the new effect has 3 and the busy voices have 5, 3 started at frame 20
// and 3 started at frame 12, the last gives way.
int SoundEffects::chooseVoice(uint64_t frame, int priority) const {
    int chosen = -1;
    for (int i = 0; i < kEffectVoices; ++i) {
        const Voice& v = mVoices[i];
        // The search goes on after a candidate is found, since a later voice may be free and
        // nothing need be cut off.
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
    // The list of started files holds for one frame and is emptied by the first request in a new
    // one.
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
    // Noted only once a voice is won, so a dropped effect may still start in this frame if asked
    // for again with a higher priority.
    mStartedThisFrame.push_back(file);
    // The end frame is exclusive: 30 frames started at 100 leave the voice free at 130.
    mVoices[voice] = {sound, priority, frame, frame + static_cast<uint64_t>(sound->frames)};
    // A gain of 0.5 at volume 80 gives the device 0.4 and the log 40.
    const float volume = std::min(1.0f, gain) * float(mVolume) / 100.0f;
    if (EffectVoices* device = deviceVoices()) device->start(voice, *sound, volume);
    if (mLog.is_open()) {
        char line[64];
        std::snprintf(line, sizeof line, " %.4g\n", double(volume * 100.0f));
        mLog << frame << ' ' << file << line << std::flush; // readable while the run goes on
    }
}

// The table is cleared even without a device, so playing() and the choice of voices agree with the
// silence. Files already started in this frame stay barred until the next.
void SoundEffects::stopAll() {
    for (Voice& v : mVoices)
        v = {};
    if (EffectVoices* device = deviceVoices()) device->stopAll();
}

bool SoundEffects::openLog(const std::string& path, std::string& error) {
    mLog.open(path, std::ios::binary | std::ios::trunc);
    if (!mLog) {
        error = "cannot write sound log '" + path + "'";
        return false;
    }
    return true;
}

std::vector<std::string> SoundEffects::playing() const {
    const uint64_t frame = Director::getInstance().frameCount();
    std::vector<std::string> out;
    // A finished voice keeps its sound pointer until it is reused, so the end frame has to be
    // tested too.
    for (const Voice& v : mVoices)
        out.push_back(v.sound && v.ends > frame ? v.sound->file : "");
    return out;
}

} // namespace mf
