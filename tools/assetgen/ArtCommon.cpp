// Shared cartoon UI pieces: panels, buttons, markers, gems, locks, stars, icons, banners and stones.
#include "Art.h"

#include <cmath>

namespace ag {

// Draws the small cartoon pieces that the menu pictures are assembled from, straight onto a cairo
// context. Most pieces follow one pattern: build a path, fill it in two colours with an ink
// outline, then lay paler shapes over it. The diamond, padlock, heart and skill icon are designed
// in units of a hundredth of the asked size around the origin, while panel, button, banner and
// marker work in the caller's pixels. Later paint covers earlier paint, so shadows and halos come
// first and words last. The panel hands back the free area of its paper, which callers use to keep
// words off the frame.
void drawDiamond(cairo_t* cr, double cx, double cy, double s) {
    Saved sv(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    glow(cr, 0, 0, 70, hex(0x9ef4ff), 0.35);
    // Crown and pavilion of a cut gem.
    polygon(cr, {{-48, -14}, {-28, -38}, {28, -38}, {48, -14}, {0, 44}});
    fillOutline2(cr, hex(0x8ff3ff), hex(0x1c8fd8), 7);
    polygon(cr, {{-48, -14}, {48, -14}, {0, 44}});
    fillOutline2(cr, hex(0x4cc9f5), hex(0x1466b8), 0);
    polygon(cr, {{-16, -14}, {16, -14}, {0, 44}});
    fillFlat(cr, hex(0x9ae8ff), 0.7);
    polygon(cr, {{-28, -38}, {-12, -14}, {-48, -14}});
    fillFlat(cr, {1, 1, 1}, 0.45);
    polygon(cr, {{-12, -14}, {0, -38}, {12, -14}});
    fillFlat(cr, {1, 1, 1}, 0.3);
    // The outline is stroked a second time because the facet fills have painted over the inner
    // half of the first stroke.
    polygon(cr, {{-48, -14}, {-28, -38}, {28, -38}, {48, -14}, {0, 44}});
    strokeLine(cr, kInk, 7);
    star(cr, -22, -26, 12, 3, 4);
    fillFlat(cr, {1, 1, 1}, 0.95);
}

// The ink reaches from y -51 (arc top -40 less half the 22-unit stroke) to y 55.5 (body bottom 52
// plus half of 7). At s = 44 the lock is thus about 47 px tall, so its canvas must be taller than
// s.
void drawPadlock(cairo_t* cr, double cx, double cy, double s) {
    Saved sv(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    // Cairo joins an arc to an existing current point with a straight line, so a path left over by
    // the caller has to go first.
    cairo_new_path(cr);
    // With y growing downward, the angles from pi to 2 pi run over the top, from (-28, -12) to
    // (28, -12).
    cairo_arc(cr, 0, -12, 28, M_PI, 2 * M_PI);
    cairo_line_to(cr, 28, 4);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 22);
    // Keeping the path lets the grey line follow the same curve; 12 units over 22 leave 5 units of
    // ink on either side.
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xb7c3cf));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    cairo_move_to(cr, -28, -12);
    cairo_line_to(cr, -28, 4);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 22);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xb7c3cf));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // The body starts at y -6 and is painted after both shackle legs, which end at y 4, so it
    // hides their open ends.
    roundRect(cr, -44, -6, 88, 58, 12);
    fillOutline2(cr, hex(0xffe27a), hex(0xd08a12), 7);
    roundRect(cr, -34, 2, 40, 10, 5);
    fillFlat(cr, {1, 1, 1}, 0.45);
    cairo_arc(cr, 0, 18, 8, 0, 2 * M_PI);
    fillFlat(cr, kInk);
    polygon(cr, {{-5, 20}, {5, 20}, {3, 38}, {-3, 38}});
    fillFlat(cr, kInk);
}

void drawStar(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    star(cr, cx, cy, r, r * 0.48, 5);
    // The floor keeps small stars outlined: r = 9 would give 1.26 and gets 2, while r = 30 gives
    // 4.2.
    fillOutline2(cr, lighten(color, 0.45), darken(color, 0.15), std::max(2.0, r * 0.14));
    star(cr, cx - r * 0.12, cy - r * 0.15, r * 0.45, r * 0.2, 5);
    fillFlat(cr, {1, 1, 1}, 0.45);
}

void drawHeart(cairo_t* cr, double cx, double cy, double s, Rgb color) {
    Saved sv(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s / 100, s / 100);
    cairo_new_path(cr);
    // Runs from the bottom tip up the left lobe to the notch at (0, -25); the second curve is its
    // mirror image back to the tip.
    cairo_move_to(cr, 0, 40);
    cairo_curve_to(cr, -70, -5, -45, -60, 0, -25);
    cairo_curve_to(cr, 45, -60, 70, -5, 0, 40);
    cairo_close_path(cr);
    fillOutline(cr, color, 8);
    gloss(cr, -22, -18, 12, 8, 0.6);
}

PixelBox drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb frame, Rgb paper) {
    double r = std::min(w, h) * 0.09;
    roundRect(cr, x + 6, y + 10, w - 6, h - 6, r);
    fillFlat(cr, {0, 0, 0}, 0.35);
    roundRect(cr, x + 3, y + 3, w - 9, h - 12, r);
    fillOutline(cr, frame, 6);
    // The margin is 5% of the shorter side but at least 12 px: a 250 x 236 card would get 11.8 and
    // is raised to 12, a 1060 x 630 panel gets 31.5.
    double m = std::max(12.0, std::min(w, h) * 0.05);
    // The extra 6 and 9 repeat what the frame falls short of w and h, so the paper ends exactly m
    // inside the frame's right and bottom edges. Change them together with the frame rectangle.
    const double paperW = w - 2 * m - 6, paperH = h - 2 * m - 9, line = 4;
    roundRect(cr, x + m, y + m, paperW, paperH, r * 0.6);
    fillOutline2(cr, lighten(paper, 0.3), darken(paper, 0.06), line);
    // The paper's edge line is half inside it.
    const PixelBox inner{x + m + line / 2, y + m + line / 2, x + m + paperW - line / 2,
                         y + m + paperH - line / 2};
    // Recorded from the same box that is returned, so a new margin or line width reaches both the
    // record and the callers that place words by the result.
    recordFrame(cr, inner.x0, inner.y0, inner.x1 - inner.x0, inner.y1 - inner.y0);
    // Rivets in the frame corners.
    for (double px : {x + m * 0.6 + 2, x + w - m * 0.6 - 6})
        for (double py : {y + m * 0.6 + 2, y + h - m * 0.6 - 9}) {
            cairo_arc(cr, px, py, m * 0.22, 0, 2 * M_PI);
            fillOutline(cr, hex(0xf0c060), 2);
        }
    return inner;
}

void drawButton(cairo_t* cr, double cx, double cy, double w, double h, const std::string& text, bool hi,
                Rgb plain) {
    double r = h * 0.42;
    if (hi) {
        // The halo lies 6 px outside the button on each side; adding the same 6 to the radius
        // keeps its corners parallel to the button's.
        roundRect(cr, cx - w / 2 - 6, cy - h / 2 - 6, w + 12, h + 12, r + 6);
        fillFlat(cr, hex(0xfff3a0), 0.55);
    }
    roundRect(cr, cx - w / 2 + 2, cy - h / 2 + 5, w - 2, h - 2, r);
    fillFlat(cr, {0, 0, 0}, 0.35);
    roundRect(cr, cx - w / 2, cy - h / 2, w - 2, h - 4, r);
    Rgb base = hi ? hex(0xffb423) : plain;
    const double line = std::max(3.0, h * 0.07);
    fillOutline2(cr, lighten(base, 0.35), darken(base, 0.2), line);
    // Half the outline lies inside the face, so the free area starts line / 2 in and loses a whole
    // line width in each direction.
    recordFrame(cr, cx - w / 2 + line / 2, cy - h / 2 + line / 2, w - 2 - line, h - 4 - line);
    roundRect(cr, cx - w / 2 + h * 0.2, cy - h / 2 + h * 0.1, w - h * 0.4 - 2, h * 0.3, h * 0.15);
    fillFlat(cr, {1, 1, 1}, hi ? 0.45 : 0.3);
    TextStyle t = titleText(h * 0.5, {1, 1, 1}, hi ? hex(0xfff1c2) : hex(0xe3ecf5));
    t.outlineWidth = std::max(2.0, h * 0.07);
    t.shadow = 0;
    WordBox box(cr, cx - w / 2 + h * 0.2, cy - h / 2 + line / 2, w - h * 0.4, h - 4 - line);
    // The face is w - 2 by h - 4 from the upper left corner, which puts its middle at (cx - 1, cy
    // - 2), and the text is centred there.
    drawTextFit(cr, text, cx - 1, cy - 2, w - h * 0.5, t);
}

void drawMarkerFrame(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgb color) {
    // The 6 px inset is half the 12 px stroke of the corner brackets, so these end exactly on the
    // w by h edge. The inside stays unpainted and shows what lies beneath the marker.
    double x = cx - w / 2 + 6, y = cy - h / 2 + 6, iw = w - 12, ih = h - 12;
    // Widths 13.5, 10 and 6.5 at low opacity add up towards the line, which gives a soft glow.
    for (int i = 3; i >= 1; --i) {
        roundRect(cr, x, y, iw, ih, radius);
        strokeLine(cr, color, 3 + i * 3.5, 0.18);
    }
    roundRect(cr, x, y, iw, ih, radius);
    strokeLine(cr, kInk, 9);
    roundRect(cr, x, y, iw, ih, radius);
    strokeLine(cr, color, 5);
    roundRect(cr, x, y, iw, ih, radius);
    strokeLine(cr, {1, 1, 1}, 1.5, 0.7);
    // Corner brackets make the marker readable from a distance.
    double c = std::min(iw, ih) * 0.28;
    // dx and dy are signs pointing from the corner into the frame. Both arms form one path through
    // the corner point, so they meet in a proper join rather than two loose ends.
    auto corner = [&](double px, double py, double dx, double dy) {
        cairo_move_to(cr, px + dx * c, py);
        cairo_line_to(cr, px, py);
        cairo_line_to(cr, px, py + dy * c);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        setColor(cr, lighten(color, 0.35));
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
    };
    corner(x, y, 1, 1);
    corner(x + iw, y, -1, 1);
    corner(x, y + ih, 1, -1);
    corner(x + iw, y + ih, -1, -1);
}

void drawOkKey(cairo_t* cr, double cx, double cy, double r) {
    // The shadow is shifted down by 0.12 r, so the picture needs that much more room below the key
    // than above it.
    cairo_arc(cr, cx, cy + r * 0.12, r, 0, 2 * M_PI);
    fillFlat(cr, {0, 0, 0}, 0.35);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillOutline2(cr, hex(0x6dd66a), hex(0x238f3b), std::max(2.0, r * 0.12));
    gloss(cr, cx - r * 0.3, cy - r * 0.45, r * 0.4, r * 0.2, 0.45);
    TextStyle t = titleText(r * 0.95, {1, 1, 1}, {1, 1, 1});
    t.face = Face::Latin;
    t.outlineWidth = std::max(1.5, r * 0.1);
    t.shadow = 0;
    drawText(cr, "OK", cx, cy, t);
}

void drawBanner(cairo_t* cr, double cx, double cy, double w, double h, const std::string& text, Rgb ribbon) {
    double tail = h * 0.45;
    // Folded tails behind the ribbon.
    for (int side : {-1, 1}) {
        // Each tail starts 1.4 tail lengths inside the banner's end while the ribbon stops 1.1
        // inside, so 0.3 of a tail is tucked under the ribbon. For 420 x 76, tail is 34.2 and the
        // overlap about 10 px.
        double ex = cx + side * (w / 2), ix = cx + side * (w / 2 - tail * 1.4);
        polygon(cr, {{ix, cy - h * 0.15},
                     {ex, cy - h * 0.15},
                     {ex - side * tail * 0.6, cy + h * 0.22},
                     {ex, cy + h * 0.5},
                     {ix, cy + h * 0.5}});
        fillOutline(cr, darken(ribbon, 0.3), 5);
    }
    double bw = w - tail * 2.2;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - bw / 2, cy - h * 0.38);
    cairo_curve_to(cr, cx - bw / 4, cy - h * 0.48, cx + bw / 4, cy - h * 0.48, cx + bw / 2, cy - h * 0.38);
    cairo_line_to(cr, cx + bw / 2, cy + h * 0.32);
    cairo_curve_to(cr, cx + bw / 4, cy + h * 0.22, cx - bw / 4, cy + h * 0.22, cx - bw / 2, cy + h * 0.32);
    cairo_close_path(cr);
    fillOutline2(cr, lighten(ribbon, 0.3), darken(ribbon, 0.15), 6);
    cairo_move_to(cr, cx - bw / 2 + 10, cy - h * 0.28);
    cairo_curve_to(cr, cx - bw / 4, cy - h * 0.37, cx + bw / 4, cy - h * 0.37, cx + bw / 2 - 10,
                   cy - h * 0.28);
    strokeLine(cr, {1, 1, 1}, 3, 0.5);
    // The curves lift the ribbon's middle, where it spans about cy - 0.455 h to cy + 0.245 h; the
    // text therefore sits a little above cy.
    WordBox box(cr, cx - bw / 2 + 8, cy - h * 0.45, bw - 16, h * 0.8);
    drawTextFit(cr, text, cx, cy - h * 0.06, bw - 30, titleText(h * 0.44));
}

void drawArrow(cairo_t* cr, double cx, double cy, double w, double h, int dir, Rgb color) {
    Saved sv(cr);
    cairo_translate(cr, cx, cy);
    // dir must be 1 (points right) or -1 (mirrored, points left). Zero would make the matrix
    // singular and put the context into an error state.
    cairo_scale(cr, dir, 1);
    polygon(cr, {{w / 2, 0},
                 {-w / 6, -h / 2},
                 {-w / 6, -h / 5},
                 {-w / 2, -h / 5},
                 {-w / 2, h / 5},
                 {-w / 6, h / 5},
                 {-w / 6, h / 2}});
    fillOutline2(cr, lighten(color, 0.4), darken(color, 0.2), std::max(3.0, w * 0.07));
    polygon(cr, {{w / 2 - w * 0.12, -h * 0.02}, {-w / 6 + 4, -h / 2 + h * 0.16}, {-w / 6 + 4, -h * 0.1}});
    fillFlat(cr, {1, 1, 1}, 0.35);
}

void drawStones(cairo_t* cr, double x, double y, double w, double h, Rgb stone, double bw, double bh,
                Rng& rng) {
    Saved sv(cr);
    // Stones at the edges overhang the rectangle, and the clip trims them to it.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, h);
    fillFlat(cr, darken(stone, 0.35));
    int row = 0;
    // bw and bh must be positive or these loops would not end, and above 4 for the stones to keep
    // a size after their 2 px inset. The dark fill beneath shows through as 4 px joints.
    for (double yy = y; yy < y + h; yy += bh, ++row) {
        // Odd rows start half a stone to the left: with x = 0, w = 100 and bw = 40, even rows
        // start stones at 0, 40, 80 and odd rows at -20, 20, 60.
        double off = (row % 2) ? -bw / 2 : 0;
        for (double xx = x + off; xx < x + w; xx += bw) {
            // Takes one random value per stone, so a change of area or stone size also shifts
            // whatever the caller draws later from the same rng.
            Rgb c = mix(stone, darken(stone, 0.25), rng.uniform(0, 1) * 0.6);
            roundRect(cr, xx + 2, yy + 2, bw - 4, bh - 4, 5);
            fillOutline2(cr, lighten(c, 0.12), darken(c, 0.1), 0);
            cairo_move_to(cr, xx + 6, yy + 4);
            cairo_line_to(cr, xx + bw - 8, yy + 4);
            strokeLine(cr, {1, 1, 1}, 2, 0.18);
        }
    }
}

void drawSkillIcon(cairo_t* cr, int skill, double cx, double cy, double size) {
    Saved sv(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, size / 100, size / 100);
    static const uint32_t bg[6] = {0xe2452b, 0xf08a1c, 0xa8322e, 0x3d8fe0, 0x8a5ad8, 0x3fb85a};
    roundRect(cr, -46, -44, 92, 92, 22);
    fillFlat(cr, {0, 0, 0}, 0.35);
    roundRect(cr, -47, -47, 94, 92, 22);
    // skill must be 0 to 5: the colour table is read before the switch, so the default case serves
    // 5 and is no catch-all for other numbers.
    fillOutline2(cr, lighten(hex(bg[skill]), 0.3), darken(hex(bg[skill]), 0.25), 6);
    roundRect(cr, -38, -40, 76, 26, 12);
    fillFlat(cr, {1, 1, 1}, 0.22);
    switch (skill) {
    case 0: { // falling fireballs
        for (int i = 0; i < 3; ++i) {
            // The three balls land at (-18, 10), (0, 12) and (18, -22); the extra 18 pulls the
            // middle one out of the straight diagonal.
            double x = -18 + i * 18, y = 10 - i * 16 + (i == 1 ? 18 : 0);
            cairo_move_to(cr, x + 6, y - 6);
            cairo_line_to(cr, x + 28, y - 28);
            strokeLine(cr, hex(0xffd15a), 9, 0.8);
            cairo_arc(cr, x, y, 12, 0, 2 * M_PI);
            fillOutline2(cr, hex(0xfff2a0), hex(0xff6a1a), 4);
        }
        break;
    }
    case 1: { // a flaming sword
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -42);
        cairo_curve_to(cr, 30, -12, 26, 26, 0, 38);
        cairo_curve_to(cr, -26, 26, -30, -12, 0, -42);
        fillOutline2(cr, hex(0xfff07a), hex(0xff4a10), 5);
        polygon(cr, {{-5, -28}, {5, -28}, {5, 14}, {-5, 14}});
        fillOutline2(cr, hex(0xffffff), hex(0xb5c4d4), 3);
        polygon(cr, {{-16, 14}, {16, 14}, {16, 21}, {-16, 21}});
        fillOutline(cr, hex(0x8a5a2a), 3);
        polygon(cr, {{-4, 21}, {4, 21}, {4, 36}, {-4, 36}});
        fillOutline(cr, hex(0x5a3a1a), 3);
        break;
    }
    case 2: { // an exploding bomb
        star(cr, 0, 4, 40, 22, 10, 0.2);
        fillOutline2(cr, hex(0xfff08a), hex(0xff7a1a), 5);
        cairo_arc(cr, -2, 8, 18, 0, 2 * M_PI);
        fillOutline2(cr, hex(0x5a5a6a), hex(0x1a1a24), 4);
        gloss(cr, -8, 1, 6, 4, 0.6);
        cairo_move_to(cr, 8, -8);
        cairo_curve_to(cr, 14, -20, 22, -20, 24, -30);
        strokeLine(cr, kInk, 5);
        star(cr, 25, -31, 9, 4, 6);
        fillFlat(cr, hex(0xffffa0));
        break;
    }
    case 3: { // a snowflake
        // All arms and twigs are collected into one path and stroked afterwards. Stroked one by
        // one, the ink of a later arm would cut across the white of an earlier one.
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            double ex = 36 * std::cos(a), ey = 36 * std::sin(a);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, ex, ey);
            for (double t : {0.5, 0.75}) {
                double bx = ex * t, by = ey * t;
                for (int sgn : {-1, 1}) {
                    double b = a + sgn * 0.7;
                    cairo_move_to(cr, bx, by);
                    // The outer twigs start at 27 and lean 0.7 rad off the arm, so they reach 27 +
                    // 12 cos 0.7, about 36, level with the arm's tip.
                    cairo_line_to(cr, bx + 12 * std::cos(b), by + 12 * std::sin(b));
                }
            }
        }
        setColor(cr, kInk);
        cairo_set_line_width(cr, 11);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xeaf8ff));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_arc(cr, 0, 0, 8, 0, 2 * M_PI);
        fillOutline(cr, hex(0xbfeaff), 3);
        break;
    }
    case 4: { // a shield
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -38);
        cairo_curve_to(cr, 16, -30, 28, -30, 34, -30);
        cairo_curve_to(cr, 36, 4, 24, 26, 0, 40);
        cairo_curve_to(cr, -24, 26, -36, 4, -34, -30);
        cairo_curve_to(cr, -28, -30, -16, -30, 0, -38);
        fillOutline2(cr, hex(0xe7f4ff), hex(0x7fb0e0), 5);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -26);
        cairo_curve_to(cr, 12, -20, 20, -20, 24, -20);
        cairo_curve_to(cr, 24, 2, 16, 18, 0, 28);
        cairo_curve_to(cr, -16, 18, -24, 2, -24, -20);
        cairo_curve_to(cr, -20, -20, -12, -20, 0, -26);
        fillOutline2(cr, hex(0x6fb7ff), hex(0x2a5fc0), 3);
        star(cr, 0, 0, 13, 6, 5);
        fillOutline(cr, hex(0xffe066), 2);
        break;
    }
    default: { // healing: a cross in a heart
        // The heart applies its own scale inside a Saved scope, so the cross that follows is again
        // in this icon's units.
        drawHeart(cr, 0, 2, 92, hex(0xff6f8a));
        polygon(cr, {{-7, -18},
                     {7, -18},
                     {7, -6},
                     {19, -6},
                     {19, 8},
                     {7, 8},
                     {7, 20},
                     {-7, 20},
                     {-7, 8},
                     {-19, 8},
                     {-19, -6},
                     {-7, -6}});
        fillOutline(cr, {1, 1, 1}, 3);
        break;
    }
    }
}

} // namespace ag
