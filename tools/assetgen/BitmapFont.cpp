// Renders a styled bitmap font into a page picture and its BMFont text description.
#include "BitmapFont.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace ag {

// Measures each character, draws it styled into its own small canvas, then packs those canvases
// into one page and writes the page with a matching text description. The glyph records carry
// everything between the passes: measuring sets size, offsets and advance, packing sets the page
// position, and the last loop prints both. Measuring and drawing use the same face and size, which
// keeps the computed boxes true to the ink.
void writeBitmapFont(Output& out, const std::string& fntRel, const BitmapFontStyle& style) {
    const TextStyle& ts = style.text;
    // Room for outline, shadow and one pixel of soft edge on each side; outline 3 and shadow 2
    // give 6.
    const double pad = std::ceil(ts.outlineWidth + ts.shadow + 1);
    // Never painted on; it only supplies a context whose selected font answers the measuring calls
    // below.
    Canvas probe(4, 4);
    selectFont(probe.cr(), ts.face, ts.size);
    cairo_font_extents_t fe;
    cairo_font_extents(probe.cr(), &fe);
    const int base = static_cast<int>(std::ceil(fe.ascent + pad));
    const int lineHeight = static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * pad));

    struct Glyph {
        unsigned id;
        int w = 0, h = 0, xoff = 0, yoff = 0, adv = 0, x = 0, y = 0;
        std::unique_ptr<Canvas> img;
    };
    std::vector<Glyph> glyphs;
    std::string chars = " " + style.chars;
    // Walks bytes, not code points, so each character must be a single byte.
    for (char c : chars) {
        std::string s(1, c);
        cairo_text_extents_t e;
        cairo_text_extents(probe.cr(), s.c_str(), &e);
        Glyph g;
        g.id = static_cast<unsigned char>(c);
        g.adv = static_cast<int>(std::lround(e.x_advance + ts.outlineWidth + style.spacing));
        if (c != ' ') {
            // Rounding goes outwards so no ink is cut. With bearing 1.3, width 8.4 and pad 6, left
            // is -5, the right edge is 16 and the glyph is 21 wide.
            double left = std::floor(e.x_bearing - pad), top = std::floor(e.y_bearing - pad);
            g.w = static_cast<int>(std::ceil(e.x_bearing + e.width + pad) - left);
            g.h = static_cast<int>(std::ceil(e.y_bearing + e.height + pad) - top);
            g.xoff = static_cast<int>(left);
            // The top is relative to the baseline and usually negative; adding base turns it into
            // a distance from the line's top.
            g.yoff = base + static_cast<int>(top);
            g.img = std::make_unique<Canvas>(g.w, g.h);
            // Shifting the pen by -left and -top puts the padded box's corner at the canvas
            // origin.
            drawTextAt(g.img->cr(), s, -left, -top, ts);
        }
        glyphs.push_back(std::move(g));
    }

    // One row per 256 pixels of width; the glyph set is small.
    const int pageW = 512;
    int x = 1, y = 1, shelf = 0;
    for (auto& g : glyphs) {
        // The space has no image: it keeps a zero-sized rectangle and only its advance matters.
        if (!g.img) continue;
        if (x + g.w + 1 > pageW) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        shelf = std::max(shelf, g.h);
    }
    int pageH = 1;
    // The height becomes the next power of two: 62 used rows give 64.
    while (pageH < y + shelf + 1)
        pageH *= 2;
    Canvas page(pageW, pageH);
    for (auto& g : glyphs) {
        if (!g.img) continue;
        cairo_set_source_surface(page.cr(), g.img->surface(), g.x, g.y);
        cairo_paint(page.cr());
    }

    // Cuts a four-character extension, so the path must end in one such as ".fnt".
    std::string stem = fntRel.substr(0, fntRel.size() - 4);
    // Keeps the trailing slash, so "gamelayer/hurtnumber" splits into "gamelayer/" and
    // "hurtnumber".
    std::string dir = stem.find('/') == std::string::npos ? "" : stem.substr(0, stem.rfind('/') + 1);
    std::string pageName = stem.substr(dir.size()) + ".png";
    out.png(dir + pageName, page);

    std::ostringstream f;
    f << "info face=\"" << stem.substr(dir.size()) << "\" size=" << std::lround(ts.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1"
      << " outline=" << std::lround(ts.outlineWidth) << "\n";
    f << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW << " scaleH=" << pageH
      << " pages=1 packed=0\n";
    f << "page id=0 file=\"" << pageName << "\"\n";
    f << "chars count=" << glyphs.size() << "\n";
    for (auto& g : glyphs)
        f << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
          << " xoffset=" << g.xoff << " yoffset=" << g.yoff << " xadvance=" << g.adv << " page=0 chnl=15\n";
    out.text(fntRel, f.str());
}

} // namespace ag
