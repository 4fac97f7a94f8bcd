// The picture size limits and the decode budget that worker threads and the main thread share.
#include "engine/render/PictureLimits.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mf {

namespace {

// Two separate limits govern a picture's pixels. DecodeRoom counts those being decoded under a
// mutex and makes a caller wait for room, while HeldPixels counts those kept in an atomic and
// refuses at once when the ceiling would be passed. Both objects remember their share in mPixels
// and give it back in their destructors, so a share lasts as long as its object.
std::atomic<int> gRendererSide{0};
std::atomic<int64_t> gHeldCeiling{kHeldPixelCeiling};
std::atomic<int64_t> gHeld{0};

struct Budget {
    std::mutex mutex;
    std::condition_variable freed;
    int64_t inFlight = 0;
};

// Never destroyed: a detached worker may still give its room back while the process exits.
Budget& budget() {
    static auto* b = new Budget();
    return *b;
}

} // namespace

void setRendererTextureSide(int side) {
    gRendererSide = std::max(0, side);
}

int pictureSideLimit() {
    const int renderer = gRendererSide.load();
    return renderer > 0 ? std::min(renderer, kMaxPictureSide) : kMaxPictureSide;
}

bool pictureWithinLimits(int width, int height, std::string& why) {
    const int side = pictureSideLimit();
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) {
        why = "picture size " + size + " in its header";
        return false;
    }
    if (width > side || height > side) {
        why = "picture of " + size + ", over the limit of " + std::to_string(side) + " a side";
        return false;
    }
    // Needed besides the side check: 16384 x 16384 passes that but is 2^28 pixels, eight times the
    // budget, while 8192 x 4096 is exactly 2^25 and passes.
    if (int64_t(width) * height > kDecodePixelBudget) {
        why = "picture of " + size + ", over the limit of " + std::to_string(kDecodePixelBudget) + " pixels";
        return false;
    }
    return true;
}

bool DecodeRoom::reserve(int width, int height, std::string& error) {
    // Also guarantees that the wait below can be met: no picture past this check exceeds the whole
    // budget, so it fits once inFlight is 0.
    if (!pictureWithinLimits(width, height, error)) return false;
    const int64_t pixels = int64_t(width) * height;
    Budget& b = budget();
    std::unique_lock lock(b.mutex);
    // Decodes in flight always finish by themselves, so this wait ends.
    b.freed.wait(lock, [&] { return b.inFlight + pixels <= kDecodePixelBudget; });
    b.inFlight += pixels;
    mPixels = pixels;
    return true;
}

DecodeRoom::~DecodeRoom() {
    // A reserve that was refused or not called leaves mPixels at 0, with nothing to return.
    if (mPixels == 0) return;
    Budget& b = budget();
    {
        std::lock_guard lock(b.mutex);
        b.inFlight -= mPixels;
    }
    // Wakes all waiters because their sizes differ: a single one woken might still not fit while
    // another would.
    b.freed.notify_all();
}

void setHeldPixelCeiling(int64_t pixels) {
    gHeldCeiling = pixels > 0 ? pixels : kHeldPixelCeiling;
}

int64_t heldPixels() {
    return gHeld.load();
}

bool HeldPixels::take(int width, int height, std::string& why) {
    const int64_t pixels = int64_t(std::max(0, width)) * std::max(0, height);
    const int64_t ceiling = gHeldCeiling.load();
    int64_t held = gHeld.load();
    do {
        if (held + pixels > ceiling) {
            why = "the pictures held would come to " + std::to_string(held + pixels) +
                  " pixels, over the ceiling of " + std::to_string(ceiling);
            return false;
        }
    } while (!gHeld.compare_exchange_weak(held, held + pixels));
    mPixels = pixels;
    return true;
}

HeldPixels::~HeldPixels() {
    gHeld -= mPixels;
}

} // namespace mf
