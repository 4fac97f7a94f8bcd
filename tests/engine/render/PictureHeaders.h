// Picture files whose headers claim a size of the test's choosing, with few or no pixels behind it:
// the outside input that the picture limits are for.
#pragma once
#include <cstdint>
#include <string>

namespace mf::test {

inline uint32_t pngCrc(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// A PNG of 8-bit RGBA whose header says width x height, its image data cut short.
inline std::string pngClaiming(uint32_t width, uint32_t height) {
    auto chunk = [](const std::string& type, const std::string& data) {
        return bigEndian(static_cast<uint32_t>(data.size()), 4) + type + data +
               bigEndian(pngCrc(type + data), 4);
    };
    std::string header = bigEndian(width, 4) + bigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5);
    // One deflate block holding no more than a few rows' worth of zero bytes.
    std::string data("\x78\x01\x01\x08\x00\xf7\xff\0\0\0\0\0\0\0\0\x00\x08\x00\x01", 19);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", "");
}

// The JPEG `jpeg` with the size in its frame header changed to width x height; empty when it has none.
inline std::string jpegClaiming(std::string jpeg, uint16_t width, uint16_t height) {
    for (size_t i = 2; i + 9 <= jpeg.size();) {
        if (static_cast<unsigned char>(jpeg[i]) != 0xff) return "";
        const unsigned char marker = static_cast<unsigned char>(jpeg[i + 1]);
        const size_t length =
            (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            jpeg.replace(i + 5, 4, bigEndian(height, 2) + bigEndian(width, 2));
            return jpeg;
        }
        i += 2 + length;
    }
    return "";
}

} // namespace mf::test
