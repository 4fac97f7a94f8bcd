// A decoded picture in CPU memory: tightly packed 8-bit RGBA rows, top row first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mf {

// Leaves new bytes as they are instead of zeroing them: a decoder writes every pixel anyway, and
// zeroing a picture first costs a pass over all of its memory. Code that needs zeros asks for them
// (assign(n, 0)).
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

} // namespace mf
