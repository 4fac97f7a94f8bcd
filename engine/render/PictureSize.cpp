// Picture sizes from headers: the PNG IHDR chunk, the first JPEG start-of-frame segment, the BMP info
// header, or the GIF's first image descriptor.
#include "engine/render/PictureSize.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

namespace mf {

namespace {

uint32_t big32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
int big16(const unsigned char* p) {
    return p[0] << 8 | p[1];
}
int little16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
int32_t little32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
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

// `head` holds the file's first 26 bytes. The info header's size tells the old 16-bit layout from the
// later 32-bit ones; a negative height is a picture stored top row first.
bool bmpSize(const unsigned char* head, int& width, int& height) {
    const int32_t info = little32(head + 14);
    long w = 0, h = 0;
    if (info == 12) {
        w = little16(head + 18);
        h = little16(head + 20);
    } else if (info >= 40) {
        w = little32(head + 18);
        h = little32(head + 22);
        if (h < 0) h = -h;
    }
    if (!usable(w, h)) return false;
    width = int(w);
    height = int(h);
    return true;
}

// The size of the first image, the one that is decoded: past the logical screen, its colour table and
// any extension blocks.
bool gifSize(std::ifstream& in, const unsigned char* head, int& width, int& height) {
    in.seekg(13);
    if (head[10] & 0x80) in.seekg(3L << ((head[10] & 7) + 1), std::ios::cur);
    for (int blocks = 0; blocks < 1000; ++blocks) {
        unsigned char kind = 0;
        if (!in.read(reinterpret_cast<char*>(&kind), 1)) return false;
        if (kind == 0x2C) {
            unsigned char d[8];
            if (!in.read(reinterpret_cast<char*>(d), 8)) return false;
            const int w = little16(d + 4), h = little16(d + 6);
            if (!usable(w, h)) return false;
            width = w;
            height = h;
            return true;
        }
        if (kind != 0x21 || !in.seekg(1, std::ios::cur)) return false; // the trailer, or no GIF
        for (unsigned char size = 1; size != 0;) {                     // data sub-blocks up to an empty one
            if (!in.read(reinterpret_cast<char*>(&size), 1) || !in.seekg(size, std::ios::cur)) return false;
        }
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
    if (head[0] == 'B' && head[1] == 'M') {
        unsigned char bmp[26];
        std::copy(head, head + 24, bmp);
        return in.read(reinterpret_cast<char*>(bmp + 24), 2) && bmpSize(bmp, width, height);
    }
    if (std::string(reinterpret_cast<const char*>(head), 6) == "GIF87a" ||
        std::string(reinterpret_cast<const char*>(head), 6) == "GIF89a")
        return gifSize(in, head, width, height);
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
