// Picture decoding into RGBA rows (PNG and JPEG by their libraries, BMP and GIF through SDL_image); safe
// to call from worker threads.
#include "engine/io/Log.h"
#include "engine/platform/PictureCodecs.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/PictureLimits.h"
#include "engine/render/PictureSize.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>

namespace mf {

namespace {

// A JPEG ends with its end-of-image marker (some writers pad after it). SDL_image draws a cut one as far
// as the data goes, without a word.
bool jpegIsCut(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < 4) return false;
    unsigned char head[2] = {};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head), 2);
    if (head[0] != 0xff || head[1] != 0xd8) return false;
    std::string tail(static_cast<size_t>(std::min<std::streamoff>(size, 64)), '\0');
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    return tail.find("\xff\xd9") == std::string::npos;
}

void reportCut(const std::string& path) {
    if (jpegIsCut(path))
        logOnce("picture-cut:" + path,
                "picture " + path + ": the JPEG file is truncated; it is drawn only as far as it goes");
}

// IMG_Init loads the codec libraries and is not thread-safe; every decode after it is.
void initCodecsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

class SdlImageDecoder : public ImageDecoder {
  public:
    SdlImageDecoder() { initCodecsOnce(); }

    void expect(const std::string& path) override { expectPlatformPicture(path); }
    bool ready(const std::string& path) override { return platformPictureReady(path); }

    bool decode(const std::string& path, Image& out, std::string& error) override {
        if (takePlatformPicture(path, out)) return true;
        // PNG and JPEG files go straight into our rows, with no surface in between; SDL_image takes
        // the rest.
        for (auto codec : {decodePng, decodeJpeg}) {
            switch (codec(path, out, error)) {
            case CodecOutcome::Decoded:
                reportCut(path);
                return true;
            case CodecOutcome::Failed:
                return false;
            case CodecOutcome::NotThisFormat:
                break;
            }
        }
        // SDL_image allocates (and clears) the whole surface its header asks for before it reads a pixel,
        // so the size is checked first; a format whose size cannot be read first is not decoded at all.
        int width = 0, height = 0;
        if (!readPictureSize(path, width, height)) {
            error = "no PNG, JPEG, BMP or GIF picture with a size in its header";
            return false;
        }
        DecodeRoom room;
        if (!room.reserve(width, height, error)) return false;
        initCodecsOnce();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            error = IMG_GetError();
            if (error.empty()) error = "cannot decode";
            return false;
        }
        if (!pictureWithinLimits(loaded->w, loaded->h, error)) {
            SDL_FreeSurface(loaded);
            return false;
        }
        reportCut(path);
        // Palettes and colour keys need SDL's surface conversion; everything else is converted straight
        // into our rows, with no second surface.
        if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_HasColorKey(loaded)) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
            if (!rgba) {
                error = SDL_GetError();
                return false;
            }
            loaded = rgba;
        }
        out.width = loaded->w;
        out.height = loaded->h;
        out.rgba.resize(static_cast<size_t>(loaded->w) * loaded->h * 4);
        SDL_LockSurface(loaded);
        const int converted =
            SDL_ConvertPixels(loaded->w, loaded->h, loaded->format->format, loaded->pixels, loaded->pitch,
                              SDL_PIXELFORMAT_RGBA32, out.rgba.data(), loaded->w * 4);
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        if (converted != 0) {
            error = SDL_GetError();
            out = Image{};
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<ImageDecoder> createImageDecoder() {
    return std::make_unique<SdlImageDecoder>();
}

} // namespace mf
