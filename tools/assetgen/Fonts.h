// Fonts found through fontconfig (the CJK system font and a bold Latin face) and text drawing on cairo.
#pragma once
#include "Canvas.h"

#include <string>

namespace ag {

// Finds and opens the fonts once; on failure sets `error` (which font is missing and the package to install).
bool initFonts(std::string& error);
// The CJK-capable font file the game ships as its system font.
const std::string& systemFontPath();

enum class Face { Cjk, Latin };

struct TextStyle {
    double size = 32;
    Rgb top = {1, 1, 1};    // fill at the top of the glyphs
    Rgb bottom = {1, 1, 1}; // fill at the bottom
    Rgb outline = kInk;
    double outlineWidth = 0; // 0: no outline
    double shadow = 0;       // drop-shadow offset, 0: none
    Face face = Face::Cjk;
};

void selectFont(cairo_t* cr, Face face, double size);
// Ink width of a text at a size.
double textWidth(cairo_t* cr, const std::string& utf8, double size, Face face = Face::Cjk);
// Draws a text with its baseline origin at (x, y).
void drawTextAt(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& style);
// Draws a text centred (by its ink) on (cx, cy).
void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);
// Draws a text shrunk if needed to fit `maxWidth`.
void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth,
                 TextStyle style);

} // namespace ag
