// Fonts found through fontconfig (the CJK system font and a bold Latin face) and text drawing on cairo.
#pragma once
#include "Canvas.h"

#include <algorithm>
#include <string>
#include <vector>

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
    double fit = 1; // the share of its size a text was shrunk to, to fit its width
};

// A rectangle in a picture's pixels, y down.
struct PixelBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The part of `box` inside `frame`: a word box that ends inside the frame it sits in.
inline PixelBox within(const PixelBox& box, const PixelBox& frame) {
    return {std::max(box.x0, frame.x0), std::max(box.y0, frame.y0), std::min(box.x1, frame.x1),
            std::min(box.y1, frame.y1)};
}
// A word drawn into a picture: its ink in the picture's pixels, the box it must stay inside, and the inner
// edge of the frame it sits in.
struct DrawnWord {
    std::string text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool boxed = false;
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    bool framed = false;
    PixelBox frame;
    double fit = 1;
    double size = 0; // the letters' size as drawn, in the picture's pixels
};
// The words drawn onto a surface so far, in drawing order.
std::vector<DrawnWord> drawnWords(cairo_surface_t* surface);
// The inner edge of a frame drawn on `cr` (a panel's paper, a card's face), in the current user space: a
// word drawn later whose middle lies inside it sits in it and must end inside it (the smallest such frame).
void recordFrame(cairo_t* cr, double x, double y, double w, double h);
// Drawing that words must stay clear of (the dots of a map).
void recordMark(cairo_t* cr, double x, double y, double w, double h);
// Where the game writes a label of its own onto the picture (the tab of a card's number).
void recordSlot(cairo_t* cr, double x, double y, double w, double h);
std::vector<PixelBox> drawnMarks(cairo_surface_t* surface);
std::vector<PixelBox> drawnSlots(cairo_surface_t* surface);
// While alive, the words drawn on `cr` must stay inside this rectangle of the current user space.
class WordBox {
  public:
    WordBox(cairo_t* cr, double x, double y, double w, double h);
    WordBox(cairo_t* cr, const PixelBox& b) : WordBox(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0) {}
    ~WordBox();
    WordBox(const WordBox&) = delete;
    WordBox& operator=(const WordBox&) = delete;

  private:
    cairo_t* mCr;
    DrawnWord mBefore;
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
