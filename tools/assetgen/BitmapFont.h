// Renders a styled bitmap font (fill + outline) into a page picture and its BMFont text description.
#pragma once
#include "Fonts.h"
#include "Output.h"

#include <string>

namespace ag {

struct BitmapFontStyle {
    TextStyle text;
    std::string chars = "0123456789/"; // ASCII characters to include (a space is always added)
    double spacing = 1;                // extra advance per glyph, in pixels
};

// Writes `fntRel` (e.g. "gamelayer/hurtnumber.fnt") and its page picture beside it ("hurtnumber.png").
void writeBitmapFont(Output& out, const std::string& fntRel, const BitmapFontStyle& style);

} // namespace ag
