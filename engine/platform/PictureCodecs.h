// PNG and JPEG decoding with libpng and libjpeg straight into an RGBA image, with no intermediate
// surface and no conversion pass.
#pragma once
#include "engine/render/Image.h"

#include <string>

namespace mf {

// NotThisFormat when the file cannot be opened or does not start like the format; Failed with `error` when it
// is one that cannot be decoded.
enum class CodecOutcome { NotThisFormat, Decoded, Failed };

// Every colour type and depth comes out as 8-bit RGBA. Safe from any thread.
CodecOutcome decodePng(const std::string& path, Image& out, std::string& error);
// Grey, colour and CMYK JPEGs come out as opaque RGBA. A file cut short decodes as far as it goes.
// Safe from any thread.
CodecOutcome decodeJpeg(const std::string& path, Image& out, std::string& error);

} // namespace mf
