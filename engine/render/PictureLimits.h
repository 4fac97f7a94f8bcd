// Limits on the pictures the engine decodes. A file's header is outside input, so its size is checked
// before any pixel is allocated: no side longer than the renderer takes as one texture, and a budget of
// pixels shared by every decode in flight.
#pragma once
#include <cstdint>
#include <string>

namespace mf {

// The longest side the engine takes at all; a renderer with a smaller texture limit lowers it.
inline constexpr int kMaxPictureSide = 16384;
// The pixels of all pictures decoding at once: 32 Mi pixels, 128 MiB of RGBA (the game's largest
// picture has about 1 Mi). A picture alone over it is refused; one that fits waits its turn.
inline constexpr int64_t kDecodePixelBudget = int64_t(1) << 25;

// The installed renderer's own texture limit (0: none of its own).
void setRendererTextureSide(int side);

// Whether a picture of that size may be decoded; false with the reason, for a log line.
bool pictureWithinLimits(int width, int height, std::string& why);

// Room in the decode budget for one picture, from its header to the end of its decode.
class DecodeRoom {
  public:
    DecodeRoom() = default;
    DecodeRoom(const DecodeRoom&) = delete;
    DecodeRoom& operator=(const DecodeRoom&) = delete;
    ~DecodeRoom();
    // False with `error` when the size is over a limit; otherwise waits until the decodes in flight
    // leave room for it. Once per object.
    bool reserve(int width, int height, std::string& error);

  private:
    int64_t mPixels = 0;
};

} // namespace mf
