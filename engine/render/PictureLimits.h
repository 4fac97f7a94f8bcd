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

// The pixels all decoded pictures may hold at once, in memory or in the renderer: about twice the game's
// own (some 33 Mi), 256 MiB of RGBA. A picture that would bring them over it is refused (drawn as a
// placeholder), however many pictures each within the limits a folder of assets holds.
inline constexpr int64_t kHeldPixelCeiling = int64_t(1) << 26;
// Sets the ceiling on held pixels (tests lower it; 0 restores kHeldPixelCeiling).
void setHeldPixelCeiling(int64_t pixels);
// The pixels held now.
int64_t heldPixels();

// One picture's share of the held pixels, from its decode to the texture's end.
class HeldPixels {
  public:
    HeldPixels() = default;
    HeldPixels(const HeldPixels&) = delete;
    HeldPixels& operator=(const HeldPixels&) = delete;
    ~HeldPixels();
    // False with `why` when the pictures held would go over the ceiling; once per object.
    bool take(int width, int height, std::string& why);

  private:
    int64_t mPixels = 0;
};

// The installed renderer's own texture limit (0: none of its own).
void setRendererTextureSide(int side);
// The longest side a picture may have now: kMaxPictureSide, or the renderer's limit where it is lower.
int pictureSideLimit();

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
