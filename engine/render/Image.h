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

// A decoded picture kept outside the program's memory by the platform that decoded it (a browser's
// bitmap): a renderer that can make its texture straight from it does, and the rows come over only
// for whoever asks for them.
class OutsidePixels {
  public:
    virtual ~OutsidePixels() = default;
    // Writes the picture as RGBA rows into `rgba` (width x height x 4 bytes); false when it cannot.
    virtual bool writeRows(uint8_t* rgba) = 0;
    // Writes it into the texture of its size bound now in the platform's GL context; false when it
    // cannot (then nothing was written).
    virtual bool uploadToBoundTexture() { return false; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t, UninitialisedAllocator<uint8_t>> rgba;
    // When set, the pixels are there and not in `rgba` until takeRowsIn() brings them.
    std::shared_ptr<OutsidePixels> outside;
    bool empty() const { return width <= 0 || height <= 0; }
    // Brings pixels kept outside into `rgba`; false (and an empty image) when they cannot come.
    bool takeRowsIn() {
        if (!outside) return true;
        std::shared_ptr<OutsidePixels> from = std::move(outside);
        rgba.resize(static_cast<size_t>(width) * height * 4);
        if (from->writeRows(rgba.data())) return true;
        *this = Image{};
        return false;
    }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

} // namespace mf
