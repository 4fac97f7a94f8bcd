// Picture decoding with SDL_image (PNG, JPEG) into RGBA rows; safe to call from worker threads.
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace mf {

namespace {

// IMG_Init loads the codec libraries and is not thread-safe; every decode after it is.
void initCodecsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

class SdlImageDecoder : public ImageDecoder {
  public:
    SdlImageDecoder() { initCodecsOnce(); }

    bool decode(const std::string& path, Image& out, std::string& error) override {
        initCodecsOnce();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            error = IMG_GetError();
            if (error.empty()) error = "cannot decode";
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        const size_t row = static_cast<size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&out.rgba[y * row], src + static_cast<size_t>(y) * rgba->pitch, row);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }
};

} // namespace

std::unique_ptr<ImageDecoder> createImageDecoder() {
    return std::make_unique<SdlImageDecoder>();
}

} // namespace mf
