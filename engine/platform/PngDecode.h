// PNG decoding with libpng straight into an RGBA image, with no intermediate surface.
#pragma once
#include "engine/render/Image.h"

#include <string>

namespace mf {

enum class PngOutcome { NotPng, Decoded, Failed };

// NotPng when the file cannot be opened or does not start with the PNG signature (another decoder may
// know it); Failed with `error` when it is a PNG that cannot be decoded. Safe from any thread.
PngOutcome decodePng(const std::string& path, Image& out, std::string& error);

} // namespace mf
