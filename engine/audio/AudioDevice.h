// The sound device: one music stream and the effect voices beside it. The SDL device plays them; the
// null device stands in where there is none (headless, muted, no sound card, still opening).
#pragma once
#include "engine/audio/EffectSound.h"

#include <memory>
#include <string>

namespace mf {

inline constexpr int kEffectVoices = 8;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Plays the music file `file` (found at `path`, "" when it was not found) on the music stream,
    // looping or once, in place of what played there.
    virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    // The music's loudness from 0 (silent) to 100 (as the file is).
    virtual void setMusicVolume(int percent) = 0;
    // Starts `sound` on `voice` (0 to kEffectVoices - 1), replacing whatever played there; volume 0 to 1.
    virtual void startVoice(int voice, const EffectSound& sound, float volume) = 0;
    // Stops every effect voice at once; the music plays on.
    virtual void stopVoices() = 0;
};

// Plays nothing.
std::unique_ptr<AudioDevice> createNullAudioDevice();

// How this platform opens its device, chosen by the build: the device (the null one when none can be
// opened, after one log line) and whether the opening may run on a thread of its own.
struct AudioDeviceChoice {
    std::unique_ptr<AudioDevice> (*open)();
    bool onThread;
};
AudioDeviceChoice platformAudioDevice();

} // namespace mf
