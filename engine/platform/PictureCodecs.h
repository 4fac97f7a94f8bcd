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

// Pictures the platform decodes by itself, ahead of the engine: a browser's own decoder
// (engine/platform/web/WebPictures.cpp). A desktop has none: nothing is expected, everything is ready
// and nothing is taken (safe from any thread). In a browser they run on its one thread.
//   expectPlatformPicture: a decode of the file is queued; the platform starts on it.
//   platformPictureReady:  false while the platform is still decoding it.
//   takePlatformPicture:   true with the picture when the platform has it: its size, and its pixels
//                          kept outside (Image::outside), exactly those decodePng or decodeJpeg give;
//                          false to decode here.
void expectPlatformPicture(const std::string& path);
bool platformPictureReady(const std::string& path);
bool takePlatformPicture(const std::string& path, Image& out);

} // namespace mf
