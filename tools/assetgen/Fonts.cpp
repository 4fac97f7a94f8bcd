// Fonts found through fontconfig and text drawing on cairo.
#include "Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace ag {
namespace {

struct Fonts {
    FT_Library library = nullptr;
    std::string cjkPath, latinPath;
    cairo_font_face_t* cjk = nullptr;
    cairo_font_face_t* latin = nullptr;
};
Fonts gFonts;

// Returns the file of the best match for a fontconfig pattern whose family contains `mustContain`.
bool findFont(const char* pattern, const char* mustContain, std::string& file, int& index) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* family = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
              FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
              std::string(reinterpret_cast<char*>(family)).find(mustContain) != std::string::npos;
    if (ok) {
        file = reinterpret_cast<char*>(path);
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
    cairo_font_face_set_user_data(cf, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    return cf;
}

} // namespace

bool initFonts(std::string& error) {
    if (gFonts.cjk) return true;
    if (!FcInit() || FT_Init_FreeType(&gFonts.library) != 0) {
        error = "fontconfig or FreeType could not be initialised";
        return false;
    }
    int cjkIndex = 0, latinIndex = 0;
    if (!findFont("WenQuanYi Micro Hei", "WenQuanYi", gFonts.cjkPath, cjkIndex)) {
        error = "font \"WenQuanYi Micro Hei\" not found (install fonts-wqy-microhei)";
        return false;
    }
    // Digits of the bitmap fonts look best in a heavy Latin face; the CJK font serves if it is missing.
    if (!findFont("DejaVu Sans:bold", "DejaVu", gFonts.latinPath, latinIndex)) {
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

const std::string& systemFontPath() {
    return gFonts.cjkPath;
}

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
    return e.width;
}

void drawTextAt(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& st) {
    Saved s(cr);
    selectFont(cr, st.face, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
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
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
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
    drawTextAt(cr, utf8, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing, st);
}

void drawTextFit(cairo_t* cr, const std::string& utf8, double cx, double cy, double maxWidth, TextStyle st) {
    double w = textWidth(cr, utf8, st.size, st.face) + st.outlineWidth * 2;
    if (w > maxWidth && w > 0) {
        double k = maxWidth / w;
        st.size *= k;
        st.outlineWidth *= std::max(k, 0.6);
        st.shadow *= k;
    }
    drawText(cr, utf8, cx, cy, st);
}

} // namespace ag
