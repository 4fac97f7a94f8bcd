// Cairo drawing helpers shared by all art.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace ag {

// Supplies the drawing layer: colour arithmetic on 0 to 1 channels, an owning wrapper for a cairo
// surface, shape builders, painters and a repeatable random source. A shape is made in two steps:
// a builder adds to the context's current path, then a painter colours that path and uses it up.
// The path therefore is shared state between calls, and one left unpainted joins the next shape.
Rgb hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
// Linear per channel: t of 0 gives a, 1 gives b. Nothing is clamped, so t outside that range
// leaves the colour range.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The context is made from the surface, so mSurface must stay declared before mCr, as members
// initialise in declaration order.
Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), mCr(cairo_create(mSurface)) {
    cairo_set_line_join(mCr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(mCr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap; clamped, a 40x20
    // box with radius 15 gets 10 and round ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Restoring the state undoes the scaling but keeps the path, which is not part of the saved
    // state. A later stroke thus has an even width all round.
    Saved s(cr);
    cairo_new_sub_path(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale cannot be inverted and would put the context into an error state.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto& p : points) {
        if (first)
            cairo_move_to(cr, p.first, p.second);
        else
            cairo_line_to(cr, p.first, p.second);
        first = false;
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at equal angles: 5 points give 10 corners, 36 degrees
        // apart, the first straight up when rotation is 0.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillOutline2(cairo_t* cr, Rgb top, Rgb bottom, double lineWidth, Rgb outline) {
    double x0, y0, x1, y1;
    // The gradient spans the path's own height, so the shade adapts to any shape size.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (lineWidth > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        // The fill preserved the path for the outline; with no outline it must be dropped here.
        cairo_new_path(cr);
    }
}

void fillOutline(cairo_t* cr, Rgb fill, double lineWidth, Rgb outline) {
    fillOutline2(cr, lighten(fill, 0.22), darken(fill, 0.18), lineWidth, outline);
}

void fillFlat(cairo_t* cr, Rgb fill, double alpha) {
    setColor(cr, fill, alpha);
    cairo_fill(cr);
}

void strokeLine(cairo_t* cr, Rgb c, double width, double alpha) {
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb color) {
    Saved s(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, kInk);
    // The ink shows 3 pixels on each side: a limb of width 10 lies on a stroke of 16.
    cairo_set_line_width(cr, width + 6);
    cairo_stroke_preserve(cr);
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    // Discards any path the caller had begun.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipse(cr, cx, cy, rx, ry);
    setColor(cr, {1, 1, 1}, alpha);
    cairo_fill(cr);
}

// Folds the name into the state byte by byte, so the order of letters matters and equal names give
// equal sequences. Adding a draw in the middle of a picture shifts all its later values.
Rng::Rng(const std::string& name) : mState(1469598103934665603ull) {
    for (unsigned char c : name)
        mState = (mState ^ c) * 1099511628211ull;
}

uint64_t Rng::next() {
    uint64_t z = (mState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd, so
    // the factor stays below 1.
    return lo + (hi - lo) * ((next() >> 11) * (1.0 / 9007199254740992.0));
}

int Rng::range(int lo, int hi) {
    // For 1 to 6 the remainder is 0 to 5, giving 1 to 6. hi must not be below lo: at lo - 1 the
    // divisor is zero.
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

} // namespace ag
