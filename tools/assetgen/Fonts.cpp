// Fonts found through fontconfig and text drawing on cairo.
#include "Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <utility>

namespace ag {
namespace {

// Shared by the whole file: initFonts fills it, and selectFont and systemFontPath read it. The
// FreeType library has to stay alive as long as the faces opened from it.
struct Fonts {
    FT_Library library = nullptr;
    std::string cjkPath, latinPath;
    cairo_font_face_t* cjk = nullptr;
    cairo_font_face_t* latin = nullptr;
};
Fonts gFonts;

// Returns the file of the best match for a fontconfig pattern whose family contains `mustContain`.
bool findFont(const char* pattern, const char* mustContain, std::string& file, int& index) {
    // Fontconfig expects both substitutions to be applied to the pattern before matching; they add
    // the configured aliases and fill in defaults for what the pattern leaves open.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* family = nullptr;
    // FcFontMatch returns the nearest font even when the wanted family isn't installed, so success
    // alone proves nothing. Asking for "DejaVu Sans:bold" may yield some other family, and the
    // case-sensitive search in the family name turns that down.
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
              FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
              std::string(reinterpret_cast<char*>(family)).find(mustContain) != std::string::npos;
    if (ok) {
        // path points into the match pattern, so it is copied before the pattern is destroyed. On
        // failure file and index keep their old values.
        file = reinterpret_cast<char*>(path);
        // The index picks a face inside a collection file that holds several; a font without one
        // uses face 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

cairo_font_face_t* openFace(const std::string& file, int index) {
    FT_Face face = nullptr;
    if (FT_New_Face(gFonts.library, file.c_str(), index, &face) != 0) return nullptr;
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    // Cairo doesn't take ownership of the FT_Face, yet needs it for as long as the font face
    // exists. Attaching it as user data frees it only when the last reference to the cairo face is
    // gone.
    cairo_font_face_set_user_data(cf, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    return cf;
}

// What a surface keeps of its words: each word drawn, and the box the next ones must stay inside.
struct SurfaceWords {
    std::vector<DrawnWord> words;
    DrawnWord box; // only its box fields
    std::vector<PixelBox> frames, marks, slots;
};
const cairo_user_data_key_t kWordsKey{};

// The record is created on first use, even when only read, and belongs to the surface: cairo
// deletes it along with the surface, so the reference must not outlive that. The key is recognised
// by its address, not its content.
SurfaceWords& surfaceWords(cairo_surface_t* surface) {
    auto* w = static_cast<SurfaceWords*>(cairo_surface_get_user_data(surface, &kWordsKey));
    if (!w) {
        w = new SurfaceWords();
        cairo_surface_set_user_data(surface, &kWordsKey, w,
                                    [](void* p) { delete static_cast<SurfaceWords*>(p); });
    }
    return *w;
}

// The device-space bounds of a user-space rectangle.
void deviceBounds(cairo_t* cr, double x, double y, double w, double h, double& x0, double& y0, double& x1,
                  double& y1) {
    // The bounds start inside out so that the first corner replaces them. All four corners are
    // transformed because the user space may be rotated: a 10 by 10 square turned by 45 degrees
    // needs a box about 14.1 wide.
    x0 = y0 = 1e9;
    x1 = y1 = -1e9;
    for (auto [px, py] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
        cairo_user_to_device(cr, &px, &py);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
}

PixelBox deviceBox(cairo_t* cr, double x, double y, double w, double h) {
    PixelBox b;
    deviceBounds(cr, x, y, w, h, b.x0, b.y0, b.x1, b.y1);
    return b;
}

void recordWord(cairo_t* cr, const std::string& utf8, const cairo_text_extents_t& e, double x, double y,
                const TextStyle& st) {
    SurfaceWords& sw = surfaceWords(cairo_get_target(cr));
    // Starting from the surface's current box gives the word the limits set by the innermost live
    // WordBox, or none.
    DrawnWord w = sw.box;
    w.text = utf8;
    w.fit = st.fit;
    // The outline is stroked at twice outlineWidth, centred on the glyph edge, so it reaches
    // outlineWidth beyond the ink on each side. An outline of 3 makes the box 6 wider and 6
    // higher. The shadow isn't counted.
    const double grow = st.outlineWidth;
    deviceBounds(cr, x + e.x_bearing - grow, y + e.y_bearing - grow, e.width + 2 * grow, e.height + 2 * grow,
                 w.x0, w.y0, w.x1, w.y1);
    {
        // The size in the picture's pixels: the user space may be scaled.
        double dx = st.size, dy = 0;
        // A distance is transformed without the translation, and hypot keeps the length right
        // under rotation. Size 20 in a space scaled by 2 is recorded as 40.
        cairo_user_to_device_distance(cr, &dx, &dy);
        w.size = std::hypot(dx, dy);
    }
    const double mx = (w.x0 + w.x1) / 2, my = (w.y0 + w.y1) / 2;
    // The word belongs to the smallest frame that holds its centre. With frames of 200 by 100 and
    // 80 by 30 both around it, the second wins; at equal area the earlier one stays.
    for (const PixelBox& f : sw.frames) {
        const bool holds = mx >= f.x0 && mx <= f.x1 && my >= f.y0 && my <= f.y1;
        const auto area = [](const PixelBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };
        if (holds && (!w.framed || area(f) < area(w.frame))) {
            w.framed = true;
            w.frame = f;
        }
    }
    sw.words.push_back(w);
}

} // namespace

std::vector<DrawnWord> drawnWords(cairo_surface_t* surface) {
    return surfaceWords(surface).words;
}

// Words look up their frame while being drawn, so a frame has to be recorded before the words
// inside it.
void recordFrame(cairo_t* cr, double x, double y, double w, double h) {
    surfaceWords(cairo_get_target(cr)).frames.push_back(deviceBox(cr, x, y, w, h));
}
void recordMark(cairo_t* cr, double x, double y, double w, double h) {
    surfaceWords(cairo_get_target(cr)).marks.push_back(deviceBox(cr, x, y, w, h));
}
void recordSlot(cairo_t* cr, double x, double y, double w, double h) {
    surfaceWords(cairo_get_target(cr)).slots.push_back(deviceBox(cr, x, y, w, h));
}
std::vector<PixelBox> drawnMarks(cairo_surface_t* surface) {
    return surfaceWords(surface).marks;
}
std::vector<PixelBox> drawnSlots(cairo_surface_t* surface) {
    return surfaceWords(surface).slots;
}

// The rectangle is converted with the transform in force now, so later changes to it don't move
// the box. A nested box replaces the outer one rather than being intersected with it.
WordBox::WordBox(cairo_t* cr, double x, double y, double w, double h) : mCr(cr) {
    SurfaceWords& sw = surfaceWords(cairo_get_target(cr));
    mBefore = sw.box;
    sw.box.boxed = true;
    deviceBounds(cr, x, y, w, h, sw.box.bx0, sw.box.by0, sw.box.bx1, sw.box.by1);
}

WordBox::~WordBox() {
    // Puts back the box that was in force before, so these objects must end in reverse order of
    // creation, and the context must still exist and have the same target.
    surfaceWords(cairo_get_target(mCr)).box = mBefore;
}

bool initFonts(std::string& error) {
    if (gFonts.cjk) return true;
    if (!FcInit() || FT_Init_FreeType(&gFonts.library) != 0) {
        error = "fontconfig or FreeType could not be initialised";
        return false;
    }
    int cjkIndex = 0, latinIndex = 0;
    // This font is required, whereas a missing Latin one is replaced below.
    if (!findFont("WenQuanYi Micro Hei", "WenQuanYi", gFonts.cjkPath, cjkIndex)) {
        error = "font \"WenQuanYi Micro Hei\" not found (install fonts-wqy-microhei)";
        return false;
    }
    // Digits of the bitmap fonts look best in a heavy Latin face; the CJK font serves if it is missing.
    if (!findFont("DejaVu Sans:bold", "DejaVu", gFonts.latinPath, latinIndex)) {
        // The face index goes along with the path, as it is only meaningful for that file.
        gFonts.latinPath = gFonts.cjkPath;
        latinIndex = cjkIndex;
    }
    gFonts.cjk = openFace(gFonts.cjkPath, cjkIndex);
    gFonts.latin = openFace(gFonts.latinPath, latinIndex);
    if (!gFonts.cjk || !gFonts.latin) {
        error = "cannot open font " + gFonts.cjkPath;
        return false;
    }
    return true;
}

// Empty until initFonts has found the font.
const std::string& systemFontPath() {
    return gFonts.cjkPath;
}

// Changes the context's font state for good, so the callers here wrap it in Saved. With hinting
// off, glyph widths grow in proportion to the size, which drawTextFit relies on when it scales by
// a ratio.
void selectFont(cairo_t* cr, Face face, double size) {
    cairo_set_font_face(cr, face == Face::Cjk ? gFonts.cjk : gFonts.latin);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

double textWidth(cairo_t* cr, const std::string& utf8, double size, Face face) {
    Saved s(cr);
    selectFont(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // This is the width of the ink, not the advance, so spaces at either end don't count.
    return e.width;
}

// The point (x, y) is the text origin on the baseline. Layers go down from back to front: shadow,
// outline, then the shaded fill.
void drawTextAt(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& st) {
    Saved s(cr);
    selectFont(cr, st.face, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    recordWord(cr, utf8, e, x, y, st);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.shadow > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + st.shadow * 0.6, y + st.shadow);
        cairo_text_path(cr, utf8.c_str());
        setColor(cr, kInk, 0.45);
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    // The fill drawn afterwards covers the inner half of this stroke, leaving outlineWidth visible
    // outside. The path is preserved because that fill still needs it.
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The shade spans the ink only. y_bearing is negative for ink above the baseline: with y =
    // 100, bearing -20 and height 25 it runs from 80 to 105.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y + e.y_bearing, 0, y + e.y_bearing + e.height);
    cairo_pattern_add_color_stop_rgb(p, 0, st.top.r, st.top.g, st.top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, st.bottom.r, st.bottom.g, st.bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawText(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& st) {
    cairo_text_extents_t e;
    {
        Saved s(cr);
        selectFont(cr, st.face, st.size);
        cairo_text_extents(cr, utf8.c_str(), &e);
    }
    // Centres the ink box, not the advance box. With cx = 100, width 40 and x_bearing 2 the origin
    // is 78, so the ink runs from 80 to 120. Texts with different letter heights therefore get
    // different baselines for the same cy.
    drawTextAt(cr, utf8, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing, st);
}

void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth, TextStyle st) {
    double w = textWidth(cr, utf8, st.size, st.face) + st.outlineWidth * 2;
    // Text is only ever shrunk, never enlarged. Ink 192 wide with outline 4 gives w = 200; for
    // maxWidth 100, k is 0.5, so size and shadow halve while the outline stops at 0.6 and becomes
    // 2.4, keeping it from getting too thin. st is a copy, so the caller's style is untouched, and
    // fit carries k into the word's record.
    if (w > maxWidth && w > 0) {
        double k = maxWidth / w;
        st.size *= k;
        st.outlineWidth *= std::max(k, 0.6);
        st.shadow *= k;
        st.fit = k;
    }
    drawText(cr, utf8, cx, cy, st);
}

} // namespace ag
