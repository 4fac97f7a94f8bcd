// A decoded picture in CPU memory: tightly packed 8-bit RGBA rows, top row first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mf {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

} // namespace mf
