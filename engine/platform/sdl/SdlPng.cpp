// Writes an RGBA image as a PNG file (screenshots) with SDL_image.
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <SDL_image.h>

namespace mf {

bool writePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        error = "empty image";
        return false;
    }
    // SDL only reads the pixels here; the cast does not lead to a write.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                           32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = path + ": " + IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace mf
