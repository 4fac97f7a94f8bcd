// Cairo drawing helpers shared by all art: canvases, colours, outlined cartoon shapes, seeded noise.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace ag {

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t); // towards white
Rgb darken(Rgb c, double t);  // towards black

// The outline colour of the whole art: a warm near-black.
inline const Rgb kInk = {0.13, 0.09, 0.14};

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// An ARGB32 surface with its context; the surface starts fully transparent.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return mCr; }
    cairo_surface_t* surface() const { return mSurface; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // Flushes drawing so the pixels can be read.
    void flush() const { cairo_surface_flush(mSurface); }

  private:
    int mWidth, mHeight;
    cairo_surface_t* mSurface;
    cairo_t* mCr;
};

// Saves the cairo state for the lifetime of the object.
class Saved {
  public:
    explicit Saved(cairo_t* cr) : mCr(cr) { cairo_save(cr); }
    ~Saved() { cairo_restore(mCr); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

  private:
    cairo_t* mCr;
};

// Path builders (they add to the current path).
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);

// Paints the current path as a cartoon shape: a vertical shade of `fill` and an ink outline.
void fillOutline(cairo_t* cr, Rgb fill, double lineWidth = 4, Rgb outline = kInk);
// Same, the shade running across the path from `top` to `bottom`.
void fillOutline2(cairo_t* cr, Rgb top, Rgb bottom, double lineWidth = 4, Rgb outline = kInk);
void fillFlat(cairo_t* cr, Rgb fill, double alpha = 1.0);
void strokeLine(cairo_t* cr, Rgb c, double width, double alpha = 1.0);
// A thick limb from (x0,y0) to (x1,y1): an ink stroke under a coloured one, round caps.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb color);
// A soft round glow (radial fade to transparent).
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha);
// A white gloss spot, the highlight of round shapes.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55);

// A small deterministic generator (splitmix64); each picture seeds its own from its name.
class Rng {
  public:
    explicit Rng(uint64_t seed) : mState(seed) {}
    explicit Rng(const std::string& name);
    uint64_t next();
    double uniform(double lo, double hi); // [lo, hi)
    int range(int lo, int hi);            // [lo, hi]

  private:
    uint64_t mState;
};

} // namespace ag
