// Reading a sound effect's WAV header.
#include "engine/audio/EffectSound.h"

#include <cmath>
#include <cstdint>

namespace mf {

namespace {

// Walks the chunks of a WAV file held in memory and works out its channels, rate and length
// without copying the sound. The first fault ends the walk with false and a reason. The two
// little-endian readers check no bounds, so parseWav makes sure the bytes exist before calling
// them.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

} // namespace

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
        // The loop condition keeps body within the file, so this subtraction cannot wrap.
        if (size > b.size() - body) {
            fault = "a chunk runs past the end of the file";
            return false;
        }
        if (b.compare(at, 4, "fmt ") == 0 && size >= 16) {
            const int format = le16(b, body);
            // Written before the checks below, so `out` may be partly filled when the result is
            // false.
            out.channels = le16(b, body + 2);
            out.rate = static_cast<int>(le32(b, body + 4));
            bits = le16(b, body + 14);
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
            // Samples per channel, two bytes each: 4000 bytes in stereo are 1000.
            out.samples = size / (2 * out.channels);
            if (out.samples == 0) {
                fault = "no sound in it";
                return false;
            }
            // Length in sixtieths of a second, rounded up: 1000 samples at 44100 give 1.36, so 2.
            out.frames = static_cast<int>(std::ceil(double(out.samples) * 60.0 / out.rate));
            return true;
        }
        // Chunks start at even offsets: a size of 5 takes 6 bytes.
        at = body + size + (size & 1);
    }
    fault = haveFormat ? "no sound data" : "no format chunk";
    return false;
}

} // namespace mf
