// Picture decoding with SDL_image (PNG, JPEG) into RGBA rows; safe to call from worker threads.
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <SDL_image.h>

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
