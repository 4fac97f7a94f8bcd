// A sound-effect file as the effects service and the sound devices share it.
#pragma once
#include <cstddef>
#include <string>

namespace mf {

// A WAV file read and its header checked, not decoded: a device decodes the bytes in its own format.
struct EffectSound {
    std::string file;
    std::string bytes; // the whole file
    int channels = 1, rate = 0;
    size_t samples = 0; // per channel
    int frames = 0;     // frames of the 60-per-second loop it lasts, rounded up
};

// Reads a WAV file's header: 16-bit PCM, one or two channels. False with a fault's description.
bool parseWav(const std::string& bytes, EffectSound& out, std::string& fault);

} // namespace mf
