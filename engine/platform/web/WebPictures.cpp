// Pictures decoded by the browser's own decoder, which runs off the page's thread and many at once,
// where this build decodes one picture after another on its one thread. The page provides the decoder
// as `Module.pictures` (packaging/web/decode.js): told when a decode is queued, it decodes the file
// from the game's file system into a bitmap, which the renderer makes its texture from; rows come
// into the program's memory only for whoever asks for them, exactly as the engine's own decoder gives
// them. It is absent, or never has a picture, where the browser cannot give them so, and the engine
// then decodes as before; a file over the limits or damaged is never the browser's, so the engine's
// decoder refuses it with its reason.
#include "engine/platform/PictureCodecs.h"
#include "engine/render/PictureLimits.h"

#include <emscripten/emscripten.h>

namespace mf {

namespace {

// clang-format off
// With the limits on a picture's size as they are now (the renderer's may have lowered the side since
// the page was built), which the page checks the file's header against before the browser decodes it.
EM_JS(void, pageExpectPicture, (const char* path, int side, double pixels), {
    if (!Module.pictures) return;
    Module.pictures.limit(side, pixels);
    Module.pictures.expect(UTF8ToString(path));
});
EM_JS(int, pagePictureReady, (const char* path), {
    return !Module.pictures || Module.pictures.ready(UTF8ToString(path)) ? 1 : 0;
});
// The page's bitmap of the picture, now the program's: its number (0 when there is none), its size
// into size[0] and size[1].
EM_JS(int, pageTakePicture, (const char* path, int* size), {
    var taken = Module.pictures ? Module.pictures.take(UTF8ToString(path)) : null;
    if (!taken) return 0;
    HEAP32[size >> 2] = taken[1];
    HEAP32[(size >> 2) + 1] = taken[2];
    return taken[0];
});
EM_JS(int, pageBitmapRows, (int bitmap, unsigned char* rgba), {
    return Module.pictures.rows(bitmap, HEAPU8, rgba) ? 1 : 0;
});
// Into the texture bound now in the program's WebGL context (emscripten's current one).
EM_JS(int, pageBitmapUpload, (int bitmap), {
    return GLctx && Module.pictures.upload(bitmap, GLctx) ? 1 : 0;
});
EM_JS(void, pageBitmapRelease, (int bitmap), {
    Module.pictures.release(bitmap);
});
// clang-format on

class PageBitmap : public OutsidePixels {
  public:
    explicit PageBitmap(int bitmap) : mBitmap(bitmap) {}
    ~PageBitmap() override { pageBitmapRelease(mBitmap); }
    bool writeRows(uint8_t* rgba) override { return pageBitmapRows(mBitmap, rgba) != 0; }
    bool uploadToBoundTexture() override { return pageBitmapUpload(mBitmap) != 0; }

  private:
    int mBitmap;
};

} // namespace

void expectPlatformPicture(const std::string& path) {
    pageExpectPicture(path.c_str(), pictureSideLimit(), static_cast<double>(kDecodePixelBudget));
}

bool platformPictureReady(const std::string& path) {
    return pagePictureReady(path.c_str()) != 0;
}

bool takePlatformPicture(const std::string& path, Image& out) {
    int size[2] = {0, 0};
    const int bitmap = pageTakePicture(path.c_str(), size);
    if (!bitmap) return false;
    auto pixels = std::make_shared<PageBitmap>(bitmap);
    // Over the limits: the engine's own decoder refuses it with the reason.
    std::string why;
    if (!pictureWithinLimits(size[0], size[1], why)) return false;
    out = Image{};
    out.width = size[0];
    out.height = size[1];
    out.outside = std::move(pixels);
    return true;
}

} // namespace mf

// The FNV-1a hash of a picture's RGBA rows as the engine's own decoder gives them, for the page's
// checks of the browser's; 0 when it cannot decode the file.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned engine_picture_hash(const char* path) {
    mf::Image image;
    std::string error;
    if (mf::decodePng(path, image, error) != mf::CodecOutcome::Decoded &&
        mf::decodeJpeg(path, image, error) != mf::CodecOutcome::Decoded)
        return 0;
    uint32_t hash = 0x811c9dc5u;
    for (uint8_t byte : image.rgba)
        hash = (hash ^ byte) * 0x01000193u;
    return hash;
}
