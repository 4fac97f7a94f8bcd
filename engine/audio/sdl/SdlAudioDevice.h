// The sound device through SDL_mixer.
#pragma once
#include "engine/audio/AudioDevice.h"

namespace mf {

// Opens the sound device: the music on SDL_mixer's music stream, one mixer channel per effect voice.
// Without one (no audio driver, no device), one log line and the null device.
std::unique_ptr<AudioDevice> openSdlAudioDevice();

} // namespace mf
