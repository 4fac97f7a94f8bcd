// The size of a PNG or JPEG picture read from its header alone, without decoding its pixels.
#pragma once
#include <string>

namespace mf {

// False when the file cannot be read or is neither a PNG nor a JPEG with a frame header.
bool readPictureSize(const std::string& path, int& width, int& height);

} // namespace mf
