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

inline std::string littleEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// A BMP of 8-bit run-length rows whose header says width x height and whose one code ends the picture
// at once: every pixel is colour 0. A kilobyte, however large it claims to be.
inline std::string bmpClaiming(uint32_t width, uint32_t height) {
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += littleEndian(i * 0x010101u, 4);
    const std::string data("\x00\x01", 2); // end of picture
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    return "BM" + littleEndian(offset + 2, 4) + littleEndian(0, 4) + littleEndian(offset, 4) +
           littleEndian(40, 4) + littleEndian(width, 4) + littleEndian(height, 4) + littleEndian(1, 2) +
           littleEndian(8, 2) + littleEndian(1, 4) + littleEndian(2, 4) + littleEndian(2835, 4) +
           littleEndian(2835, 4) + littleEndian(256, 4) + littleEndian(0, 4) + palette + data;
}

// A GIF whose first image says width x height behind a graphic control extension, holding the pixels
// of one: whole at 1 x 1, cut short at any other size. Its logical screen is 1 x 1.
inline std::string gifClaiming(uint16_t width, uint16_t height) {
    return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                       "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00",
                       32) +
           littleEndian(width, 2) + littleEndian(height, 2) + std::string("\x00\x02\x02\x44\x01\x00\x3b", 7);
}

} // namespace mf::test
