// The size of a PNG, JPEG, BMP or GIF picture read from its header alone, without decoding its pixels.
#pragma once
#include <string>

namespace mf {

// False when the file cannot be read, is of none of these formats, or its header gives no size (a JPEG
// without a frame header) or one over 65535 a side.
bool readPictureSize(const std::string& path, int& width, int& height);

} // namespace mf
