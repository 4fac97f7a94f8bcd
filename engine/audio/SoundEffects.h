// Sound effects: short sounds from the assets started by name beside the music, on a few voices.
// The service decides everything a player could notice (which effect starts, which voice it takes,
// which one gives way, how loud) from frames alone, so a headless run logs exactly what a window plays;
// a sound device, when there is one, only carries it out.
#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/io/PlainFiles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mf {

class SoundEffects {
  public:
    static SoundEffects& getInstance();

    // Starts the effect in `file` (an asset path) unless the same one started in this frame already or
    // the effects' volume is 0. With every voice busy, the least important one playing (the oldest of
    // equals) gives way to one at least as important; otherwise the new one is dropped. `gain` (0 to 1)
    // scales this one start.
    void play(const std::string& file, int priority, float gain = 1.0f);
    // Reads the file now, so its first start costs no reading.
    void preload(const std::string& file);
    // Silences every effect (the game going to the background); the music is not touched.
    void stopAll();

    // Loudness of the effects from 0 (none start) to 100.
    void setVolume(int percent) { mVolume = percent; }
    int volume() const { return mVolume; }

    // One line per effect started: "FRAME FILE VOLUME", the volume after settings from 0 to 100.
    bool openLog(const std::string& path, std::string& error);
    // "cannot write 'F': reason" once a line of the log could not be written; "" before.
    const std::string& logFault() const { return mLog.fault(); }

    // The effect playing on each voice now ("" for a free one), for tests.
    std::vector<std::string> playing() const;

    ~SoundEffects();

  private:
    struct Voice {
        const EffectSound* sound = nullptr;
        int priority = 0;
        uint64_t started = 0, ends = 0; // frames
    };
    const EffectSound* load(const std::string& file);
    int chooseVoice(uint64_t frame, int priority) const;

    std::map<std::string, std::unique_ptr<EffectSound>> mSounds; // null: the file could not be used
    Voice mVoices[kEffectVoices];
    std::vector<std::string> mStartedThisFrame;
    uint64_t mFrameOfStarts = 0;
    int mVolume = 100;
    OutputFile mLog;
};

} // namespace mf
