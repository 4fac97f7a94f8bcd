// Tiles every generated picture with its name into one review image.
#pragma once
#include "Output.h"

#include <string>

namespace ag {

void writeContactSheet(const Output& out, const std::string& file);

} // namespace ag
