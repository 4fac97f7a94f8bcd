// Writes an RGBA image as a PNG file (screenshots) with SDL_image.
#include "engine/platform/PlatformServices.h"

#include "engine/io/PlainFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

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
    // Encoded whole in memory first, then written in one checked write: a full disk is then a failure
    // named as such, never a cut-short picture reported as made.
    std::string bytes;
    SDL_RWops* sink = SDL_AllocRW();
    if (!sink) {
        error = SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &bytes;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const bool encoded = IMG_SavePNG_RW(surface, sink, 1) == 0;
    SDL_FreeSurface(surface);
    if (!encoded) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    return writeOutputFile(path, bytes, error);
}

} // namespace mf
