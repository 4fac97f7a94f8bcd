// Picture sizes from headers: the PNG IHDR chunk, or the first JPEG start-of-frame segment.
#include "engine/render/PictureSize.h"

#include <cstdint>
#include <fstream>

namespace mf {

namespace {

uint32_t big32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
int big16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}

bool usable(long w, long h) {
    return w > 0 && h > 0 && w <= 65535 && h <= 65535;
}

bool jpegSize(std::ifstream& in, int& width, int& height) {
    // Segments follow one another: FF, a marker, and (for most markers) a two-byte length that counts
    // itself. Start-of-frame markers C0..CF, except C4 (tables), C8 and CC, hold the size.
    for (int segments = 0; segments < 1000; ++segments) {
        unsigned char m[2];
        if (!in.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF) return false;
        while (m[1] == 0xFF) // fill bytes
            if (!in.read(reinterpret_cast<char*>(&m[1]), 1)) return false;
        const int marker = m[1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) return false; // image data before any frame header
        unsigned char len[2];
        if (!in.read(reinterpret_cast<char*>(len), 2)) return false;
        const int length = big16(len);
        if (length < 2) return false;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            unsigned char sof[5];
            if (length < 7 || !in.read(reinterpret_cast<char*>(sof), 5)) return false;
            height = big16(sof + 1);
            width = big16(sof + 3);
            return usable(width, height);
        }
        if (!in.seekg(length - 2, std::ios::cur)) return false;
    }
    return false;
}

} // namespace

bool readPictureSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), 2)) return false;
    if (head[0] == 0xFF && head[1] == 0xD8) return jpegSize(in, width, height);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in.read(reinterpret_cast<char*>(head + 2), 22)) return false;
    for (int i = 0; i < 8; ++i)
        if (head[i] != png[i]) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    const uint32_t w = big32(head + 16), h = big32(head + 20);
    if (!usable(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

} // namespace mf
