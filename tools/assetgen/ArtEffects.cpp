// Skill effects (a few big tweened sprites), explosions and the monsters' rays.
#include "AnimWriter.h"
#include "Art.h"
#include "Atlas.h"

#include <cmath>

namespace ag {
namespace {

using CanvasPtr = std::shared_ptr<Canvas>;

// A puffy cloud: ink under all lobes, then the lobes filled, so only the outer outline shows.
void puff(cairo_t* cr, double cx, double cy, double R, Rgb inner, Rgb outer, double ink, int lobes,
          double seed) {
    // The path is built by a lambda because cairo_stroke consumes it and the fill needs it again.
    // Each circle opens its own sub-path, otherwise cairo would draw lines from one circle to the
    // next.
    auto path = [&]() {
        cairo_new_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, R * 0.78, 0, 2 * M_PI);
        for (int j = 0; j < lobes; ++j) {
            double a = seed + j * 2 * M_PI / lobes;
            // The lobe radius swings between 0.24 R and 0.40 R. It depends on seed and index
            // alone, so the same arguments give the same cloud.
            double r = R * (0.32 + 0.08 * std::sin(j * 2.3 + seed));
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + std::cos(a) * R * 0.68, cy + std::sin(a) * R * 0.68, r, 0, 2 * M_PI);
        }
    };
    if (ink > 0) {
        path();
        setColor(cr, kInk);
        // The line is twice as wide as asked for because its inner half is covered by the fill
        // that follows. An ink of 0 skips the outline altogether.
        cairo_set_line_width(cr, ink * 2);
        cairo_stroke(cr);
    }
    path();
    // Lobes reach at most 0.68 R + 0.40 R = 1.08 R from the centre, so the gradient's 1.1 R spans
    // the whole cloud. The start circle sits up and to the left to suggest light from there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - R * 0.2, cy - R * 0.25, R * 0.1, cx, cy, R * 1.1);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the one created
    // here.
    cairo_pattern_destroy(p);
}

// The core colours the sparks and the hot centre, and mid the glow and the early outer body. The
// body shifts to edge as the blast ages, and smoke colours the late puffs.
struct BoomColors {
    Rgb core, mid, edge, smoke;
};

// One explosion frame at progress t (0..1), centred in the canvas.
void explosion(cairo_t* cr, double size, double t, const BoomColors& c, Rng& rng) {
    // Positions are authored for a 200 unit canvas, so a size of 240 scales them by 1.2. The ink
    // widths passed to puff do not scale.
    const double cx = size / 2, cy = size / 2, S = size / 200;
    // Opacity stays full until t 0.7, then falls in a straight line to 0.2 at t 1. The last of
    // eight frames has t 0.9375 and gets about 0.37.
    const double fade = t < 0.7 ? 1 : 1 - (t - 0.7) / 0.3 * 0.8;
    // Everything is drawn into a group first so that it fades as one picture. Fading each part by
    // itself would let the layers behind show through.
    cairo_push_group(cr);
    glow(cr, cx, cy, (60 + 60 * t) * S, c.mid, 0.6 * (1 - t));
    // Sparks flying out.
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 0.63 radians make roughly one full turn. Each spark draws one random
        // number, so a frame uses ten of them and the next frame gets different angles.
        double a = i * 0.63 + rng.uniform(-0.2, 0.2);
        double r0 = (20 + 70 * t) * S, r1 = r0 + (30 * (1 - t) + 6) * S;
        cairo_move_to(cr, cx + std::cos(a) * r0, cy + std::sin(a) * r0);
        cairo_line_to(cr, cx + std::cos(a) * r1, cy + std::sin(a) * r1);
        strokeLine(cr, c.core, 5 * S * (1 - t) + 1.5);
    }
    if (t > 0.35) {
        // Smoke runs on its own clock from 0 at t 0.35 to 1 at the end. Four puffs fan out around
        // straight up and are painted before the fireball, so they rise from behind it.
        double st = (t - 0.35) / 0.65;
        for (int i = 0; i < 4; ++i) {
            double a = -M_PI / 2 + (i - 1.5) * 0.7;
            puff(cr, cx + std::cos(a) * 40 * S * st, cy + std::sin(a) * 40 * S * st - 20 * S * st,
                 (18 + 16 * st) * S, lighten(c.smoke, 0.3), c.smoke, 3, 7, i);
        }
    }
    // The square root makes growth fast at first: on a 200 canvas R is 53 at t 0.25 and about 70
    // at t 0.6. After that the factor shrinks it, down to 0.68 at t 1.
    double R = (22 + 62 * std::sqrt(t)) * S * (t > 0.6 ? 1 - (t - 0.6) * 0.8 : 1);
    Rgb outer = mix(c.mid, c.edge, std::min(1.0, t * 1.5));
    // The seed t * 3 turns the lobes a little from frame to frame, so the outline seems to boil.
    puff(cr, cx, cy, R, t < 0.3 ? hex(0xffffff) : c.core, outer, 4, 9, t * 3);
    if (t < 0.5) puff(cr, cx, cy, R * 0.55, hex(0xffffff), c.core, 0, 7, 1 + t);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
}

CanvasPtr canvas(int w, int h) {
    return std::make_shared<Canvas>(w, h);
}

// The sprite is small because its soft gradient stands heavy enlargement. At a scale of 5.5 it
// covers 1408 units, more than the 1280 wide screen implied by a centre at x 640.
CanvasPtr glowSprite(Rgb c, double alpha) {
    auto g = canvas(256, 256);
    glow(g->cr(), 128, 128, 127, c, alpha);
    return g;
}

CanvasPtr fireball(Rgb core, Rgb edge, bool tail) {
    auto c = canvas(160, 160);
    cairo_t* cr = c->cr();
    // The tail leads to the upper right, so the ball sits low and left at (64, 96) to make room.
    // It is painted after the tail and covers its root.
    if (tail) {
        cairo_new_path(cr);
        cairo_move_to(cr, 60, 86);
        cairo_curve_to(cr, 90, 60, 130, 30, 156, 4);
        cairo_curve_to(cr, 120, 50, 110, 80, 86, 108);
        cairo_close_path(cr);
        fillOutline2(cr, hex(0xfff4a0), edge, 4);
    }
    glow(cr, 64, 96, 60, core, 0.7);
    puff(cr, 64, 96, 38, hex(0xffffff), edge, 4, 8, 0.4);
    puff(cr, 60, 100, 18, hex(0xffffff), core, 0, 6, 1.1);
    return c;
}

CanvasPtr flameColumn(int w, int h, Rgb core, Rgb edge) {
    auto c = canvas(w, h);
    cairo_t* cr = c->cr();
    glow(cr, w / 2.0, h * 0.7, w * 0.6, edge, 0.5);
    // Both passes use the same curves. The second is 0.55 as wide with its tip at 0.3 h instead of
    // 0.04 h, which puts a white-hot core inside the flame.
    for (int layer = 0; layer < 2; ++layer) {
        double sc = layer ? 0.55 : 1.0;
        cairo_new_path(cr);
        double bw = w * 0.42 * sc, top = h * (layer ? 0.3 : 0.04);
        cairo_move_to(cr, w / 2.0 - bw, h - 8);
        cairo_curve_to(cr, w / 2.0 - bw * 1.2, h * 0.55, w / 2.0 - bw * 0.2, h * 0.4, w / 2.0 - bw * 0.3,
                       h * 0.25);
        cairo_curve_to(cr, w / 2.0 - bw * 0.1, h * 0.3, w / 2.0, h * 0.2, w / 2.0 + bw * 0.05, top);
        cairo_curve_to(cr, w / 2.0 + bw * 0.6, h * 0.3, w / 2.0 + bw * 0.3, h * 0.38, w / 2.0 + bw * 0.6,
                       h * 0.33);
        cairo_curve_to(cr, w / 2.0 + bw * 1.3, h * 0.6, w / 2.0 + bw, h * 0.8, w / 2.0 + bw, h - 8);
        cairo_close_path(cr);
        if (layer == 0)
            fillOutline2(cr, hex(0xfff0a0), edge, 4);
        else
            fillOutline2(cr, hex(0xffffff), core, 0);
    }
    return c;
}

CanvasPtr ring(int size, Rgb a, Rgb b) {
    auto c = canvas(size, size);
    cairo_t* cr = c->cr();
    double R = size / 2.0 - 14;
    cairo_arc(cr, size / 2.0, size / 2.0, R, 0, 2 * M_PI);
    strokeLine(cr, b, 24, 0.6);
    cairo_arc(cr, size / 2.0, size / 2.0, R, 0, 2 * M_PI);
    strokeLine(cr, a, 10);
    // Sixteen puffs at steps of pi / 8 go once around the ring, and the index serves as seed so
    // that neighbours differ.
    for (int i = 0; i < 16; ++i) {
        double ang = i * M_PI / 8;
        puff(cr, size / 2.0 + std::cos(ang) * R, size / 2.0 + std::sin(ang) * R, 13, hex(0xffffff), b, 3, 6,
             i);
    }
    return c;
}

CanvasPtr snowflake(int size) {
    auto f = canvas(size, size);
    cairo_t* cr = f->cr();
    cairo_translate(cr, size / 2.0, size / 2.0);
    double R = size * 0.44;
    glow(cr, 0, 0, R * 1.1, hex(0xbfeaff), 0.6);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        double ex = R * std::cos(a), ey = R * std::sin(a);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, ex, ey);
        for (double t : {0.5, 0.78}) {
            for (int sgn : {-1, 1}) {
                double b = a + sgn * 0.7;
                cairo_move_to(cr, ex * t, ey * t);
                cairo_line_to(cr, ex * t + R * 0.3 * std::cos(b), ey * t + R * 0.3 * std::sin(b));
            }
        }
    }
    // As in the skill icon, all arms form one path that is stroked dark and then pale, so the dark
    // edge does not cut across the crossing arms.
    setColor(cr, hex(0x1d4f8a));
    cairo_set_line_width(cr, size * 0.11);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xf2fbff));
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    return f;
}

CanvasPtr iceShard(int w, int h) {
    auto c = canvas(w, h);
    cairo_t* cr = c->cr();
    glow(cr, w / 2.0, h * 0.7, w * 0.6, hex(0x9fe8ff), 0.5);
    polygon(
        cr,
        {{w * 0.5, 6}, {w * 0.8, h * 0.45}, {w * 0.72, h - 6.0}, {w * 0.28, h - 6.0}, {w * 0.2, h * 0.5}});
    // The last argument replaces the default outline colour with the blue of the snowflake's edge.
    // The side splinters use it too and are painted later, in front of the main crystal.
    fillOutline2(cr, hex(0xf4fdff), hex(0x5fb6ea), 4, hex(0x1d4f8a));
    polygon(cr, {{w * 0.5, 10}, {w * 0.58, h * 0.5}, {w * 0.5, h - 10.0}, {w * 0.42, h * 0.5}});
    fillFlat(cr, {1, 1, 1}, 0.55);
    polygon(cr, {{w * 0.15, h * 0.55}, {w * 0.3, h * 0.62}, {w * 0.28, h - 8.0}, {w * 0.05, h - 8.0}});
    fillOutline2(cr, hex(0xe8fbff), hex(0x7fc8ee), 3, hex(0x1d4f8a));
    polygon(cr, {{w * 0.85, h * 0.6}, {w * 0.95, h - 8.0}, {w * 0.72, h - 8.0}, {w * 0.72, h * 0.7}});
    fillOutline2(cr, hex(0xe8fbff), hex(0x7fc8ee), 3, hex(0x1d4f8a));
    return c;
}

CanvasPtr dome(int w, int h) {
    auto c = canvas(w, h);
    cairo_t* cr = c->cr();
    double cx = w / 2.0, by = h - 10.0, rx = w / 2.0 - 10, ry = h - 20.0;
    cairo_new_path(cr);
    // The scale turns a unit half circle into a half ellipse. It is undone before stroking so the
    // pen keeps an even width, and the path survives because cairo does not save or restore paths.
    // Closing it adds the flat base.
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    // The gradient is circular with radius rx. For 240 x 170, rx is 110 and ry is 150, so the top
    // of the dome lies beyond the last stop and takes its most opaque colour.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, by, 0, cx, by, rx);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 0.85, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.45, 0.75, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.95, 1, 0.8);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, hex(0xdff6ff), 6, 0.9);
    // Hexagon cells across the dome.
    cairo_save(cr);
    cairo_translate(cr, cx, by);
    cairo_scale(cr, rx, ry);
    // The clip is slightly smaller than the dome, which keeps the cell lines off its outline.
    cairo_arc(cr, 0, 0, 0.98, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_clip(cr);
    // Rows climb from the base in steps of 34, and each second row starts 20 to the right, half
    // the column step of 40, to give a honeycomb.
    for (double yy = by; yy > 0; yy -= 34)
        for (double xx = ((int)((by - yy) / 34) % 2) * 20; xx < w; xx += 40) {
            // With an empty path the first cairo_line_to acts as a move, so the loop needs no
            // special case for the first corner.
            cairo_new_path(cr);
            for (int i = 0; i < 6; ++i) {
                double a = i * M_PI / 3;
                cairo_line_to(cr, xx + 17 * std::cos(a), yy + 17 * std::sin(a));
            }
            cairo_close_path(cr);
            strokeLine(cr, {1, 1, 1}, 1.5, 0.35);
        }
    // The clip was set after the restore, so it has to be lifted here before the gloss is painted.
    cairo_reset_clip(cr);
    gloss(cr, cx - rx * 0.45, by - ry * 0.6, rx * 0.16, ry * 0.1, 0.6);
    return c;
}

CanvasPtr sparkle(int size, Rgb color) {
    auto c = canvas(size, size);
    cairo_t* cr = c->cr();
    glow(cr, size / 2.0, size / 2.0, size / 2.0, color, 0.7);
    star(cr, size / 2.0, size / 2.0, size * 0.45, size * 0.1, 4);
    fillFlat(cr, {1, 1, 1}, 0.95);
    return c;
}

CanvasPtr healCross(int size) {
    auto c = canvas(size, size);
    cairo_t* cr = c->cr();
    double s = size, m = s / 2;
    glow(cr, m, m, m, hex(0x9aff9a), 0.7);
    // Half the arm thickness is a and half the arm length is b. For size 84 the centre is 42, a is
    // 10.92 and b is 30.24.
    double a = s * 0.13, b = s * 0.36;
    polygon(cr, {{m - a, m - b},
                 {m + a, m - b},
                 {m + a, m - a},
                 {m + b, m - a},
                 {m + b, m + a},
                 {m + a, m + a},
                 {m + a, m + b},
                 {m - a, m + b},
                 {m - a, m + a},
                 {m - b, m + a},
                 {m - b, m - a},
                 {m - a, m - a}});
    fillOutline2(cr, hex(0xd8ffd0), hex(0x2fb84a), 4, hex(0x1a5a2a));
    return c;
}

struct Fx {
    std::string prefix;
    std::vector<Frame> frames;
    // The number in the name is the position in frames, so inserting a sprite earlier renames
    // those after it. Nodes should use the returned name rather than spell one out.
    std::string add(CanvasPtr c) {
        std::string n = prefix + "-" + std::to_string(frames.size()) + ".png";
        frames.push_back({n, std::move(c)});
        return n;
    }
};

// Floor heights relative to the screen centre (640, 360), where the effect node stands.
const double kFloorY[3] = {135 - 360, 330 - 360, 530 - 360};
// Positions of the three defenders, relative to the same centre as the floor heights: x -265, -165
// and -370, y -160, 40 and 235.
const double kPersonX[3] = {375 - 640, 475 - 640, 270 - 640};
const double kPersonY[3] = {200 - 360, 400 - 360, 595 - 360};

// A sprite that shows from `from` for `len` frames inside a range, hidden outside it.
void window(AnimBuilder& a, const std::string& n, int rangeStart, int from, int len, int rangeEnd) {
    // The key at the start of the range sets a known state whatever played before. With range 0 to
    // 59, from 10 and len 14, the sprite is hidden at 0, shown at 10 and hidden again at 24. If
    // the end falls past the range, no hiding key is written and it stays visible to the end.
    a.visible(n, rangeStart, from <= rangeStart);
    if (from > rangeStart) a.visible(n, from, true);
    if (from + len <= rangeEnd) a.visible(n, from + len, false);
}

} // namespace

// Writes one skill's atlas and animation; skill 0 gives csb/effect1/1.plist and 1.csb. Sprites are
// added to fx first, nodes then refer to them by the returned names, and keys are set for both
// ranges. Any skill that no earlier branch takes ends in the healing branch.
void drawEffectAtlas(Output& out, int skill) {
    const std::string name = "effect" + std::to_string(skill + 1);
    const std::string dir = "csb/" + name, base = std::to_string(skill + 1);
    Fx fx{name, {}};
    AnimBuilder a(dir + "/" + base + ".plist");
    // The two ranges lie side by side on one timeline of 90 frames. Nodes are keyed inside each
    // range, and a key must not spill past its end or it would land in the other range.
    const int d1s = 0, d1e = 59, d2s = 60, d2e = 89;
    a.duration(90);
    a.range("D1", d1s, d1e);
    a.range("D2", d2s, d2e);

    // Each range plays a set of "shots"; a shot is a sprite flying/growing over a few frames.
    auto glowNode = [&](const std::string& sprite, double s0, double s1) {
        a.node("Glow", sprite, 0, 0, s0, -1);
        // The glow swells to s1 at the middle of each range, frames 29 and 74, then settles at 0.9
        // of its starting scale.
        for (auto [st, en] : {std::pair{d1s, d1e}, {d2s, d2e}}) {
            a.scale("Glow", st, s0);
            a.scale("Glow", (st + en) / 2, s1);
            a.scale("Glow", en, s0 * 0.9);
        }
    };

    if (skill <= 2) {
        const Rgb core = skill == 1 ? hex(0xffc23a) : hex(0xffe066);
        const Rgb edge = skill == 0 ? hex(0xff4a1a) : (skill == 1 ? hex(0xff7a10) : hex(0xd8261a));
        std::string g = fx.add(glowSprite(edge, 0.45));
        glowNode(g, 5.5, 6.5);
        if (skill == 0) {
            std::string meteor = fx.add(fireball(core, edge, true));
            std::string burst = fx.add(fireball(core, edge, false));
            const double tx[9] = {-380, 120, -120, 400, -250, 260, 0, -430, 330};
            for (int i = 0; i < 9; ++i) {
                std::string m = "Meteor" + std::to_string(i), b = "Burst" + std::to_string(i);
                double x = tx[i], y = kFloorY[i % 3];
                a.node(m, meteor, x + 320, 420, 1.5, 1, false);
                a.node(b, burst, x, y, 0.8, 2, false);
                // The second range is half as long, so shots start closer together and fly for
                // fewer frames. The other branches with staggered shots tighten their gaps in the
                // same way.
                for (auto [st, en, gap, fly] : {std::tuple{d1s, d1e, 5, 14}, {d2s, d2e, 2, 10}}) {
                    int t0 = st + i * gap, t1 = t0 + fly;
                    // A shot without at least 4 frames left for its burst is dropped from that
                    // range. In D2 the ninth meteor would land at 86, and 90 is past 89, so it
                    // gets no keys there. Its D1 keys have already hidden both sprites by frame
                    // 59, so they stay hidden.
                    if (t1 + 4 > en) continue;
                    window(a, m, st, t0, fly, en);
                    a.position(m, st, x + 320, 420);
                    // Repeating the start position here holds the meteor still until its launch.
                    // Without it the sprite would begin drifting at the start of the range.
                    a.position(m, t0, x + 320, 420);
                    // The flight stops short of the target, to the right and above, because the
                    // ball lies left of and below the middle of its sprite.
                    a.position(m, t1, x + 20, y + 20);
                    window(a, b, st, t1, std::min(16, en - t1), en);
                    a.scale(b, st, 0.8);
                    a.scale(b, t1, 0.9);
                    // Clamped to the range: the last D1 meteor lands at 54, so its burst finishes
                    // growing at 59 instead of 68.
                    a.scale(b, std::min(en, t1 + 14), 2.6);
                }
            }
        } else if (skill == 1) {
            std::string pillar = fx.add(flameColumn(130, 280, core, edge));
            std::string ember = fx.add(sparkle(60, hex(0xffa040)));
            for (int i = 0; i < 6; ++i) {
                std::string n = "Pillar" + std::to_string(i), e = "Ember" + std::to_string(i);
                double x = -450 + i * 180, y = kFloorY[i % 3] + 110;
                a.node(n, pillar, x, y, 0.2, 1, false);
                a.node(e, ember, x, y, 1, 2, false);
                for (auto [st, en, gap] : {std::tuple{d1s, d1e, 5}, {d2s, d2e, 3}}) {
                    // Late pillars get less time. In D2 the first starts at 60 and has 29 frames,
                    // the last starts at 75 and has 14, and the growth and ember keys are derived
                    // from that length.
                    int t0 = st + i * gap, len = std::min(34, en - t0);
                    window(a, n, st, t0, len, en);
                    a.scale(n, st, 0.2);
                    a.scale(n, t0, 0.2);
                    a.scale(n, t0 + len / 2, 1.6);
                    a.scale(n, t0 + len - 1, 0.9);
                    window(a, e, st, t0 + 4, len - 4, en);
                    a.position(e, st, x, y);
                    a.position(e, t0 + 4, x, y);
                    a.position(e, t0 + len - 1, x + 30, y + 170);
                }
            }
        } else {
            std::string rg = fx.add(ring(320, hex(0xffe066), edge));
            std::string burst = fx.add(fireball(core, edge, false));
            a.node("Ring", rg, 0, 0, 0.3, 1);
            a.node("Core", burst, 0, 0, 0.5, 2);
            for (auto [st, en] : {std::pair{d1s, d1e}, {d2s, d2e}}) {
                a.scale("Ring", st, 0.3);
                a.scale("Ring", en, 4.6);
                a.scale("Core", st, 0.6);
                // The core peaks a third of the way in, at frames 19 and 69, while the ring keeps
                // widening to the end.
                a.scale("Core", st + (en - st) / 3, 2.6);
                a.scale("Core", en, 1.2);
            }
            for (int i = 0; i < 6; ++i) {
                std::string n = "Blast" + std::to_string(i);
                // Integer division pairs the blasts left and right: x runs -200, 200, -320, 320,
                // -440, 440.
                double x = (i % 2 ? 1 : -1) * (200 + 120 * (i / 2)), y = kFloorY[i % 3];
                a.node(n, burst, x, y, 0.4, 2, false);
                for (auto [st, en, gap] : {std::tuple{d1s, d1e, 6}, {d2s, d2e, 3}}) {
                    int t0 = st + 8 + i * gap, len = std::min(16, en - t0);
                    window(a, n, st, t0, len, en);
                    a.scale(n, st, 0.4);
                    a.scale(n, t0, 0.4);
                    a.scale(n, t0 + len, 1.6);
                }
            }
        }
    } else if (skill == 3) {
        std::string g = fx.add(glowSprite(hex(0x8fdcff), 0.5));
        std::string flake = fx.add(snowflake(96));
        std::string shard = fx.add(iceShard(110, 150));
        glowNode(g, 5.5, 6.5);
        for (int i = 0; i < 10; ++i) {
            std::string n = "Flake" + std::to_string(i);
            double x = -560 + i * 125, y0 = 420 + (i % 3) * 40, y1 = -380;
            a.node(n, flake, x, y0, 0.8 + 0.1 * (i % 3), 1);
            for (auto [st, en] : {std::pair{d1s, d1e}, {d2s, d2e}}) {
                a.position(n, st, x, y0);
                // Flakes drift 80 to the left while falling and stop at four different heights, so
                // they do not finish in one line.
                a.position(n, en, x - 80, y1 + (i % 4) * 30);
                a.scale(n, st, 0.7 + 0.1 * (i % 3));
                a.scale(n, en, 1.2);
            }
        }
        for (int i = 0; i < 6; ++i) {
            std::string n = "Shard" + std::to_string(i);
            double x = -380 + i * 150, y = kFloorY[i % 3] + 10;
            a.node(n, shard, x, y, 0.1, 2, false);
            for (auto [st, en, gap] : {std::tuple{d1s, d1e, 5}, {d2s, d2e, 3}}) {
                int t0 = st + 10 + i * gap;
                // The extra 1 puts the end just past the range, so window writes no hiding key and
                // the shard stands until the range ends. The start key of D2 hides it again.
                window(a, n, st, t0, en - t0 + 1, en);
                a.scale(n, st, 0.1);
                a.scale(n, t0, 0.1);
                a.scale(n, std::min(en, t0 + 10), 1.1);
            }
        }
    } else if (skill == 4) {
        std::string g = fx.add(glowSprite(hex(0x9fd0ff), 0.35));
        std::string dm = fx.add(dome(240, 170));
        std::string sp = fx.add(sparkle(60, hex(0xbfe6ff)));
        glowNode(g, 4.5, 5.5);
        for (int i = 0; i < 3; ++i) {
            std::string n = "Dome" + std::to_string(i);
            // The 85 is half the dome sprite's height of 170, so it has to change if the sprite is
            // resized.
            double x = kPersonX[i], y = kPersonY[i] - 65 + 85; // dome base at the defender's feet
            a.node(n, dm, x, y, 0.1, 1);
            for (auto [st, en] : {std::pair{d1s, d1e}, {d2s, d2e}}) {
                a.scale(n, st, 0.1);
                a.scale(n, st + (en - st) / 2, 1.05);
                a.scale(n, en, 0.95);
            }
            for (int j = 0; j < 3; ++j) {
                std::string s = "Spark" + std::to_string(i) + std::to_string(j);
                double sx = x - 70 + j * 70;
                a.node(s, sp, sx, y - 60, 0.8, 2);
                for (auto [st, en] : {std::pair{d1s, d1e}, {d2s, d2e}}) {
                    a.position(s, st, sx, y - 70);
                    // The factor j - 1 sends the left spark outwards to the left, the right one to
                    // the right, and lets the middle one rise straight.
                    a.position(s, en, sx + (j - 1) * 20, y + 80);
                    a.scale(s, st, 0.4);
                    a.scale(s, st + (en - st) / 2, 1.1);
                    a.scale(s, en, 0.3);
                }
            }
        }
    } else {
        std::string g = fx.add(glowSprite(hex(0x8fff8a), 0.35));
        std::string cross = fx.add(healCross(84));
        std::string sp = fx.add(sparkle(56, hex(0xcfffb0)));
        glowNode(g, 4.5, 5.5);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j) {
                std::string n = "Cross" + std::to_string(i) + std::to_string(j);
                std::string s = "Spark" + std::to_string(i) + std::to_string(j);
                double x = kPersonX[i] - 60 + j * 40, y = kPersonY[i] - 60;
                // Odd columns show a sparkle instead of a cross, although the node name still says
                // Cross.
                a.node(n, j % 2 ? sp : cross, x, y, 1.1, 1, false);
                a.node(s, sp, x + 20, y + 30, 0.6, 2, false);
                for (auto [st, en, gap] : {std::tuple{d1s, d1e, 8}, {d2s, d2e, 4}}) {
                    // Columns start one gap apart and each defender lags 2 frames behind the one
                    // before. The latest D2 start is 60 + 12 + 4 = 76, which leaves 13 frames
                    // instead of 30.
                    int t0 = st + j * gap + i * 2, len = std::min(30, en - t0);
                    window(a, n, st, t0, len, en);
                    a.position(n, st, x, y);
                    a.position(n, t0, x, y);
                    a.position(n, t0 + len, x + 10, y + 140);
                    window(a, s, st, t0 + 6, len - 6, en);
                    a.scale(s, st, 0.3);
                    a.scale(s, t0 + 6, 0.3);
                    a.scale(s, t0 + len, 1.2);
                }
            }
        }
    }
    // This comes after the branches because it needs the full list of sprites the nodes refer to.
    writeAtlas(out, dir, base, fx.frames);
    out.text(dir + "/" + base + ".csb", a.json());
}

// Here kind counts from 1 to 3, unlike the zero-based skill above, and kColors is indexed with
// kind - 1. Kind 2 gets the larger canvas.
void drawBoomAtlas(Output& out, int kind) {
    const std::string name = "boom" + std::to_string(kind);
    const std::string dir = "csb/" + name, base = std::to_string(kind);
    static const BoomColors kColors[3] = {
        {hex(0xfff07a), hex(0xff9a1a), hex(0xd8321a), hex(0x6a6a72)},
        {hex(0xe6ff8a), hex(0x8adf2a), hex(0x7a2ab8), hex(0x5a4a6a)},
        {hex(0xe8fbff), hex(0x6ad0ff), hex(0x2a5ad8), hex(0x5a6a80)},
    };
    const int size = kind == 2 ? 240 : 200, count = 8;
    std::vector<Frame> frames;
    // One generator, built from the atlas name, runs through all eight frames, so their order
    // affects how each one looks.
    Rng rng(name);
    for (int i = 0; i < count; ++i) {
        auto c = canvas(size, size);
        // Sampling at the middle of each step gives t from 0.0625 to 0.9375 and so avoids the
        // empty-looking extremes at 0 and 1.
        explosion(c->cr(), size, (i + 0.5) / count, kColors[kind - 1], rng);
        frames.push_back({name + "-" + std::to_string(i) + ".png", c});
    }
    writeAtlas(out, dir, base, frames);
    AnimBuilder a(dir + "/" + base + ".plist");
    a.node("Boom", frames[0].name);
    a.duration(36);
    // Eight pictures held for 3 frames each fill 0 to 23. The short version shows four pictures
    // for 3 frames each and fills 24 to 35.
    a.range("D1", 0, 23);
    a.range("D2", 24, 35);
    for (int i = 0; i < count; ++i)
        a.sprite("Boom", i * 3, frames[i].name);
    // Taking each second picture keeps the whole course of the blast, including its faded end, in
    // half the time.
    const int shortSet[4] = {1, 3, 5, 7};
    for (int i = 0; i < 4; ++i)
        a.sprite("Boom", 24 + i * 3, frames[shortSet[i]].name);
    out.text(dir + "/" + base + ".csb", a.json());
}

} // namespace ag
