// PNG files through libpng's simplified reader: every colour type and depth comes out as 8-bit RGBA.
#include "engine/platform/PngDecode.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace mf {

// Checks the eight signature bytes, then hands the rewound file to libpng, which reads the header
// first so that the pixel buffer can be sized before the pixels are decoded into it. Once the
// signature matches, a libpng failure goes through `failed`, which frees libpng's state and leaves
// `out` empty.
PngOutcome decodePng(const std::string& path, Image& out, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return PngOutcome::NotPng;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return PngOutcome::NotPng;
    std::rewind(file.get());

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto failed = [&] {
        error = image.message[0] ? image.message : "cannot decode the PNG file";
        png_image_free(&image);
        out = Image{};
        return PngOutcome::Failed;
    };
    if (!png_image_begin_read_from_stdio(&image, file.get())) return failed();
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which matches the buffer size computed above.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return failed();
    return PngOutcome::Decoded;
}

} // namespace mf
