// Sound-effect voices on SDL_mixer's channels, for the music player that opened the device.
#pragma once
#include "engine/platform/SoundEffects.h"

#include <memory>

namespace mf {

// Made once the sound device is open; its channels are apart from the music's stream.
std::unique_ptr<EffectVoices> createSdlEffectVoices();

} // namespace mf
