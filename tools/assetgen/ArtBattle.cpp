// Battle pictures: HUD pieces, holes, markers, hints, defenders, bubbles, banners, bullets, rays, build
// panel.
#include "Art.h"

#include <cmath>

namespace ag {
namespace {

// The drawing centre sits one pixel below the canvas middle (28 against 27).
void heart(Output& out) {
    Canvas c(60, 54);
    drawHeart(c.cr(), 30, 28, 56, hex(0xff3a4a));
    out.png("gamelayer/heart.png", c);
}

// Writes two pictures of one size, so both can be placed at the same spot: the frame with its dark
// trough, then the red fill. The trough spans x 9 to 251 and y 8 to 26, the fill x 10 to 250 and y
// 9 to 25, which leaves one pixel of dark around it. All these numbers derive from W and H; change
// the insets of both pictures together.
void bloodBar(Output& out) {
    const int W = 260, H = 34;
    {
        Canvas c(W, H);
        cairo_t* cr = c.cr();
        roundRect(cr, 2, 2, W - 4, H - 4, 14);
        fillOutline2(cr, hex(0x8a6a4a), hex(0x4a3020), 4);
        roundRect(cr, 9, 8, W - 18, H - 16, 8);
        fillOutline2(cr, hex(0x1a1010), hex(0x3a2424), 2);
        out.png("gamelayer/heroblood-0.png", c);
    }
    {
        // Same size as the frame; the fill sits inside its trough.
        Canvas c(W, H);
        cairo_t* cr = c.cr();
        roundRect(cr, 10, 9, W - 20, H - 18, 7);
        // The gradient runs straight down from y 9 to H - 9, the exact top and bottom of the fill,
        // so its end colours land on the edges.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 9, 0, H - 9);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.55, 0.5);
        cairo_pattern_add_color_stop_rgb(p, 0.45, 0.92, 0.15, 0.18);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.6, 0.05, 0.1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the pattern set as its source, so this drops only
        // the one made here; without it each pattern would leak.
        cairo_pattern_destroy(p);
        roundRect(cr, 16, 11, W - 32, 4, 2);
        fillFlat(cr, {1, 1, 1}, 0.45);
        out.png("gamelayer/heroblood-1.png", c);
    }
}

// A swirl of three arms; frames rotate by 40 degrees so three frames loop smoothly.
void swirl(cairo_t* cr, double cx, double cy, double rx, double ry, double rot, Rgb deep, Rgb mid,
           Rgb bright) {
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    // After this scale the whole swirl is drawn as a circle of radius 100 and comes out as an rx
    // by ry ellipse. Line widths are scaled too: the 9 of an arm becomes 4.5 px in the 50 x 50
    // lift, and varies with direction in the 80 x 44 hole.
    cairo_scale(cr, rx / 100, ry / 100);
    cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 5, 0, 0, 100);
    cairo_pattern_add_color_stop_rgb(p, 0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(p, 0.35, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int arm = 0; arm < 3; ++arm) {
        // With the path emptied, the first cairo_line_to of an arm only sets the start point.
        // Without this the arm would be joined to whatever path was there before.
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // The arm spirals outwards as t goes from 0 to 1: its radius grows from 8 to 94, just
            // inside the rim at 100, while its angle advances 4.2 radians, about 240 degrees. The
            // arms start a third of a turn apart.
            double t = i / 40.0, a = rot + arm * 2 * M_PI / 3 + t * 4.2, r = 8 + t * 86;
            cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
        }
        setColor(cr, bright, 0.75);
        cairo_set_line_width(cr, 9);
        cairo_stroke(cr);
    }
    // The glow comes after the arms to melt their inner ends into a bright core, and the ink rim
    // comes last to cover the edge of the disc.
    glow(cr, 0, 0, 36, {1, 1, 1}, 0.7);
    cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
}

void holes(Output& out) {
    for (int f = 0; f < 3; ++f) {
        // The frames stand at 0, 40 and 80 degrees. The next step would be 120 degrees, where each
        // of the three arms lands on its neighbour's place, so it looks just like frame 0. Another
        // number of frames or arms needs another step: a full turn divided by arms times frames.
        double rot = f * 2 * M_PI / 9;
        {
            // The lift stands in the upper part of its picture: the bottom floor's lift is centred
            // 55 px above the skill bar's prop counters, which it must leave in view.
            Canvas c(116, 156);
            // The disc fills y 8 to 108 of the 156 px height, and the 48 px below it stay
            // transparent.
            swirl(c.cr(), 58, 58, 50, 50, rot, hex(0x0a3a2a), hex(0x2ac87a), hex(0xb8ffd0));
            {
                // The lift carries monsters up to the next floor.
                Saved up(c.cr());
                cairo_translate(c.cr(), 58, 58);
                // With y pointing down, a negative angle turns anticlockwise, so the arrow drawn
                // pointing right (dir 1) ends up pointing up. The translation before it makes the
                // arrow turn about the centre of the lift.
                cairo_rotate(c.cr(), -M_PI / 2);
                drawArrow(c.cr(), 0, 0, 34, 36, 1, hex(0xeaffea));
            }
            cairo_new_path(c.cr());
            out.png("gamelayer/hole/converhole-" + std::to_string(f) + ".png", c);
        }
        {
            Canvas c(176, 104);
            cairo_t* cr = c.cr();
            // The negated angle makes this swirl turn the opposite way to the lift; the loop over
            // three frames closes just the same.
            swirl(cr, 88, 52, 80, 44, -rot, hex(0x1a0420), hex(0x8a2ab8), hex(0xff9af0));
            // Cracked rim around the opening.
            for (int i = 0; i < 10; ++i) {
                // Ten teeth stand 36 degrees apart, each about 21 degrees wide, with gaps between
                // them. Their feet lie on a 74 x 40 ellipse inside the swirl's 80 x 44 edge and
                // their tips on an 88 x 50 one outside it, so they straddle the rim. The angle
                // does not use the frame number: the teeth stay still while the swirl turns.
                double a = i * 2 * M_PI / 10 + 0.2;
                polygon(cr, {{88 + std::cos(a) * 74, 52 + std::sin(a) * 40},
                             {88 + std::cos(a + 0.18) * 88, 52 + std::sin(a + 0.18) * 50},
                             {88 + std::cos(a + 0.36) * 74, 52 + std::sin(a + 0.36) * 40}});
                fillOutline(cr, hex(0x7a6a72), 3);
            }
            out.png("gamelayer/hole/createhole-" + std::to_string(f) + ".png", c);
        }
    }
}

// The size given to the frame is its outer size and equals that of the canvas, so the two must
// change together.
void markers(Output& out) {
    {
        Canvas c(154, 124);
        drawMarkerFrame(c.cr(), 77, 62, 154, 124, 18, hex(0xffd83a));
        out.png("gamelayer/selectcase-0.png", c);
    }
    {
        Canvas c(92, 92);
        drawMarkerFrame(c.cr(), 46, 46, 92, 92, 20, hex(0xffd83a));
        out.png("gamelayer/selectcase-1.png", c);
    }
}

void hintTag(cairo_t* cr, double w, double h, const std::string& text, int arrowDir) {
    // The side with the arrow gives up 16 px for it, a plain side only 2. With w 146, a left arrow
    // leaves the body x 16 to 144, a right arrow x 2 to 130. An arrowDir of 0 keeps both sides at
    // 2.
    double x0 = arrowDir < 0 ? 16 : 2, x1 = arrowDir > 0 ? w - 16 : w - 2;
    cairo_new_path(cr);
    roundRect(cr, x0, 4, x1 - x0, h - 8, (h - 8) / 2);
    if (arrowDir != 0) {
        // The arrow's base lies 10 px inside the body, so the two shapes overlap without a gap.
        // Both are in one path and are painted by the single fill below.
        double tip = arrowDir < 0 ? 0 : w, base = arrowDir < 0 ? x0 + 10 : x1 - 10;
        polygon(cr, {{base, h / 2 - 11}, {tip + arrowDir * -2, h / 2}, {base, h / 2 + 11}});
    }
    fillOutline2(cr, hex(0xfff8e0), hex(0xf0c870), 4);
    // Everything from here on scales with the height. At h 50 the key is centred 24 px into the
    // body with radius 18, and the text area starts 41.5 px in, right where the key ends.
    double kx = x0 + h * 0.48;
    drawOkKey(cr, kx, h / 2, h * 0.36);
    TextStyle t = inkText(h * 0.52, hex(0x4a2a10));
    WordBox box(cr, kx + h * 0.35, 4, x1 - kx - h * 0.35, h - 8);
    // The text is centred between the key and the right end of the body, with 6 px less than that
    // space as its limit. For the 146 px tag with a left arrow the space is x 57.5 to 144, so the
    // limit is 80.5 px.
    drawTextFit(cr, text, (kx + h * 0.35 + x1) / 2, h / 2, x1 - kx - h * 0.35 - 6, t);
}

void hints(Output& out) {
    const ArtWords& w = out.words();
    {
        Canvas c(136, 50);
        hintTag(c.cr(), 136, 50, w.buildHint, 0);
        out.png("gamelayer/okbuild.png", c);
    }
    for (int i = 0; i < 2; ++i) {
        Canvas c(146, 50);
        // File 0 has its arrow on the left and file 1 on the right.
        hintTag(c.cr(), 146, 50, w.skillHint, i == 0 ? -1 : 1);
        out.png("gamelayer/okskill-" + std::to_string(i) + ".png", c);
    }
}

// A chibi defender, feet at (0, 0), facing right towards the monsters.
void person(cairo_t* cr, int who) {
    const Rgb skin = hex(0xffd8b8);
    const bool king = who == 0, prince = who == 1;
    // The head, the clothes above the hem and the arms are all placed from headY, so changing it
    // makes a figure taller or shorter while its feet stay at y 0. The prince is 12 px shorter
    // than the other two. Parts are painted from back to front, so the order of the blocks below
    // decides what covers what.
    const double headY = prince ? -80 : -92, headR = prince ? 24 : 25;
    const Rgb robe = king ? hex(0xc82a3a) : (prince ? hex(0x3a7ad8) : hex(0xff7fb8));
    ellipse(cr, 0, 0, 30, 6);
    fillFlat(cr, {0, 0, 0}, 0.3);
    if (who == 2) { // long hair behind
        cairo_new_path(cr);
        cairo_move_to(cr, -24, headY - 8);
        cairo_curve_to(cr, -36, headY + 30, -26, headY + 50, -14, headY + 56);
        cairo_line_to(cr, 14, headY + 52);
        cairo_curve_to(cr, 22, headY + 30, 26, headY + 8, 22, headY - 8);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xffc83a), 4);
    }
    if (king) { // cape
        polygon(cr, {{-22, headY + 24}, {18, headY + 24}, {30, -2}, {-34, -2}});
        fillOutline(cr, darken(robe, 0.25), 4);
    }
    // Legs / feet.
    for (int s : {-1, 1}) {
        // The legs stand evenly around x 0, but both shoes are moved 3 px to the right, the way
        // the figure faces.
        roundRect(cr, s * 9 - 7, -18, 14, 18, 5);
        fillOutline(cr, prince ? hex(0xf0f0f0) : hex(0x5a3a2a), 3);
        ellipse(cr, s * 9 + 3, -2, 10, 5);
        fillOutline(cr, hex(0x4a2a1a), 3);
    }
    // Body: a robe or a dress.
    cairo_new_path(cr);
    // The body begins 20 px below the head's centre, inside the head's radius of 24 or 25. The
    // head is painted later and covers the join, so no neck is needed.
    double top = headY + 20, hem = who == 2 ? -6 : -16;
    cairo_move_to(cr, -14, top);
    cairo_line_to(cr, 14, top);
    cairo_curve_to(cr, 20, top + 20, who == 2 ? 30 : 22, hem - 6, who == 2 ? 32 : 24, hem);
    cairo_line_to(cr, who == 2 ? -32 : -24, hem);
    cairo_curve_to(cr, who == 2 ? -30 : -22, hem - 6, -20, top + 20, -14, top);
    cairo_close_path(cr);
    fillOutline(cr, robe, 4);
    if (king) { // ermine collar
        roundRect(cr, -20, top - 2, 40, 12, 6);
        fillOutline(cr, hex(0xfbf8f0), 3);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, -12 + i * 12, top + 4, 2, 0, 2 * M_PI);
            fillFlat(cr, kInk);
        }
        cairo_move_to(cr, 0, top + 12);
        cairo_line_to(cr, 0, hem);
        strokeLine(cr, hex(0xffd23a), 4);
    } else if (prince) {
        cairo_move_to(cr, -18, top + 22);
        cairo_line_to(cr, 18, top + 22);
        strokeLine(cr, hex(0x8a5a2a), 5);
        roundRect(cr, -5, top + 18, 10, 8, 2);
        fillOutline(cr, hex(0xffd23a), 2);
    } else {
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, -16 + i * 16, hem - 6, 5, 0, 2 * M_PI);
            fillOutline(cr, hex(0xffffff), 2);
        }
        cairo_arc(cr, 0, top + 10, 4, 0, 2 * M_PI);
        fillOutline(cr, hex(0xff3a7a), 2);
    }
    // Arms.
    limb(cr, -12, top + 8, -20, top + 30, 8, robe);
    if (king) {
        // A sword held forward.
        limb(cr, 12, top + 8, 24, top + 22, 8, robe);
        cairo_arc(cr, 25, top + 24, 5, 0, 2 * M_PI);
        fillOutline(cr, skin, 2.5);
        // The blade is painted over the hand, and the short cross guard over both.
        polygon(cr, {{24, top + 20}, {52, top - 8}, {56, top - 4}, {28, top + 24}});
        fillOutline2(cr, hex(0xffffff), hex(0xaab4c4), 3);
        cairo_move_to(cr, 20, top + 16);
        cairo_line_to(cr, 31, top + 28);
        strokeLine(cr, hex(0xe0a21c), 5);
    } else if (prince) {
        limb(cr, 12, top + 8, 18, top - 2, 8, robe); // hand up to the mouth, scared
        cairo_arc(cr, 18, top - 4, 5, 0, 2 * M_PI);
        fillOutline(cr, skin, 2.5);
    } else {
        limb(cr, 12, top + 8, 22, top + 24, 7, robe);
        cairo_move_to(cr, 24, top + 26);
        cairo_line_to(cr, 30, top - 14);
        strokeLine(cr, hex(0xffd23a), 4);
        star(cr, 31, top - 18, 9, 4, 5);
        fillOutline(cr, hex(0xfff08a), 2.5);
        // The hand comes after the wand, so that the fist closes over the stick.
        cairo_arc(cr, 23, top + 25, 5, 0, 2 * M_PI);
        fillOutline(cr, skin, 2.5);
    }
    // Head.
    cairo_arc(cr, 0, headY, headR, 0, 2 * M_PI);
    fillOutline(cr, skin, 4);
    if (king) { // beard
        cairo_new_path(cr);
        cairo_move_to(cr, -20, headY + 2);
        // The control points at headY + 34 only pull the curve: its lowest point is headY + 26,
        // one pixel below the chin. The second curve cuts the upper edge back, leaving room for
        // the mouth, which is drawn later on top.
        cairo_curve_to(cr, -20, headY + 34, 20, headY + 34, 22, headY + 2);
        cairo_curve_to(cr, 12, headY + 12, -10, headY + 12, -20, headY + 2);
        fillOutline(cr, hex(0xf4f4f8), 3.5);
    }
    if (who == 2) { // fringe
        cairo_new_path(cr);
        // Angles grow clockwise here because y points down, so this arc runs from the left over
        // the top of the head to the right. Its radius is one pixel more than the head's, to cover
        // the head's outline. The curves then lead back along the brow, and the fill closes the
        // shape.
        cairo_arc(cr, 0, headY, headR + 1, M_PI * 1.02, M_PI * 1.98);
        cairo_curve_to(cr, 14, headY - 10, 4, headY - 14, -2, headY - 8);
        cairo_curve_to(cr, -8, headY - 14, -18, headY - 8, -25, headY);
        fillOutline(cr, hex(0xffc83a), 3.5);
    } else if (prince) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, headY, headR + 1, M_PI * 1.05, M_PI * 1.95);
        cairo_curve_to(cr, 10, headY - 12, -10, headY - 12, -24, headY - 6);
        fillOutline(cr, hex(0x8a5a2a), 3.5);
    }
    // Eyes and mouth (looking right).
    for (double ex : {4.0, 14.0}) {
        // Both eyes lie right of the head's middle, which turns the face to the right. The
        // prince's are larger, for his scared look.
        ellipse(cr, ex, headY - 3, prince ? 4 : 3, prince ? 5.5 : 4);
        fillFlat(cr, kInk);
        cairo_arc(cr, ex + 1, headY - 5, 1.4, 0, 2 * M_PI);
        fillFlat(cr, {1, 1, 1});
    }
    if (prince) {
        ellipse(cr, 10, headY + 9, 4, 3.5);
        fillOutline(cr, hex(0x8a2a2a), 2);
        ellipse(cr, 20, headY - 2, 2, 3);
        fillFlat(cr, hex(0x7ad0ff)); // a tear
    } else if (!king) {
        cairo_arc(cr, 10, headY + 7, 4, 0.2, M_PI - 0.2);
        strokeLine(cr, kInk, 2.5);
        ellipse(cr, 20, headY + 4, 4, 2.5);
        fillFlat(cr, hex(0xff8aa0), 0.7);
    } else {
        cairo_move_to(cr, 4, headY + 8);
        cairo_line_to(cr, 14, headY + 8);
        strokeLine(cr, kInk, 2.5);
        cairo_move_to(cr, 0, headY - 11);
        cairo_line_to(cr, 16, headY - 9);
        strokeLine(cr, hex(0xf4f4f8), 4);
    }
    // Crown or tiara.
    double cw = king ? 22 : (prince ? 16 : 18), ch = king ? 20 : 13, cy = headY - headR + 4;
    // The base line cy is 4 px below the top of the head, so the crown sits on the head and not
    // above it. The outer points lean out by 2 px, the dips go down to half the height and the
    // middle point is 15 percent higher than ch.
    polygon(cr, {{-cw, cy},
                 {-cw - 2, cy - ch},
                 {-cw / 2, cy - ch * 0.5},
                 {0, cy - ch * 1.15},
                 {cw / 2, cy - ch * 0.5},
                 {cw + 2, cy - ch},
                 {cw, cy}});
    fillOutline2(cr, hex(0xfff09a), hex(0xe0a21c), 3.5);
    cairo_arc(cr, 0, cy - ch * 0.35, 3.5, 0, 2 * M_PI);
    fillFlat(cr, king ? hex(0x3a7ad8) : hex(0xe23a5a));
}

void persons(Output& out) {
    for (int i = 0; i < 3; ++i) {
        Canvas c(100, 136);
        // Puts the feet 3 px above the bottom edge. The origin is left of the middle, which leaves
        // 54 px on the right, where the things held forward are, against 46 on the left.
        cairo_translate(c.cr(), 46, 133);
        person(c.cr(), i);
        out.png("gamelayer/person-" + std::to_string(i) + ".png", c);
    }
}

void wordBubble(Output& out) {
    Canvas c(176, 56);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    roundRect(cr, 14, 4, 158, 44, 20);
    // The tail's two base points lie inside the bubble and only its tip at (2, 52) sticks out.
    // Both shapes share one path, so they are filled and outlined as one.
    polygon(cr, {{30, 36}, {2, 52}, {44, 42}});
    fillOutline2(cr, hex(0xffffff), hex(0xeef2ff), 3.5);
    out.png("gamelayer/wordbg.png", c);
}

void shield(Output& out) {
    Canvas c(136, 168);
    cairo_t* cr = c.cr();
    ellipse(cr, 68, 84, 62, 78);
    // The gradient is a circle of radius 78 but the ellipse is only 62 wide to each side. The rim
    // therefore reaches full strength, alpha 0.75, at top and bottom, and only about 0.38 at the
    // sides. The middle is almost clear at 0.08, so whatever is behind the shield shows through.
    cairo_pattern_t* p = cairo_pattern_create_radial(68, 84, 10, 68, 84, 78);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 0.85, 1, 0.08);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.45, 0.75, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.95, 1, 0.75);
    cairo_set_source(cr, p);
    // Keeps the ellipse as the current path, so the outline below can stroke it without building
    // it again.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, hex(0xdff6ff), 5, 0.9);
    gloss(cr, 44, 40, 14, 8, 0.6);
    star(cr, 100, 56, 8, 2, 4);
    fillFlat(cr, {1, 1, 1}, 0.9);
    out.png("gamelayer/shield.png", c);
}

void gems(Output& out) {
    Canvas c(46, 42);
    drawDiamond(c.cr(), 23, 22, 42);
    out.png("gamelayer/diamond.png", c);
    Canvas d(52, 48);
    drawDiamond(d.cr(), 26, 25, 48);
    out.png("diamondicon.png", d);
}

void skillIcons(Output& out) {
    for (int i = 0; i < 6; ++i) {
        // Beside a built tank the icon of a right-hand tank stands 30 px from the screen's right edge: it is
        // drawn left of its picture's middle, so that it ends as far inside the screen as the left-hand
        // icons begin.
        const double shift = i >= 3 ? 8 : 0;
        // Widening the canvas by twice the shift moves its middle by the shift. For icons 3 to 5
        // the canvas is 82 wide with its middle at 41, while the icon stays at 33, 8 px to the
        // left.
        Canvas c(static_cast<int>(66 + 2 * shift), 66);
        drawSkillIcon(c.cr(), i, 33, 33, 62);
        out.png("gamelayer/skill-" + std::to_string(i) + ".png", c);
    }
}

void banners(Output& out) {
    const ArtWords& w = out.words();
    {
        Canvas c(520, 112);
        drawBanner(c.cr(), 260, 58, 516, 104, w.holdCastle, hex(0xd8322e));
        out.png("gamelayer/oktip.png", c);
    }
    {
        Canvas c(500, 112);
        drawBanner(c.cr(), 250, 58, 496, 104, w.lastWave, hex(0x8a2ab0));
        out.png("gamelayer/lastwellentip.png", c);
    }
}

void bullets(Output& out) {
    // Width and height by bullet type. The same index picks the size, the drawing below and the
    // number in the file name, so a new type needs a row here, a case and a higher loop limit.
    const int sizes[6][2] = {{27, 14}, {44, 44}, {96, 30}, {30, 29}, {16, 16}, {25, 24}};
    for (int t = 0; t < 6; ++t) {
        int w = sizes[t][0], h = sizes[t][1];
        Canvas c(w, h);
        cairo_t* cr = c.cr();
        double cx = w / 2.0, cy = h / 2.0;
        switch (t) {
        case 0:
            // The x values of this bullet are fixed numbers that suit its width of 27, while y
            // follows cy. A new width in the table would not move or stretch the drawing. The
            // rocket in case 2 is built the same way for a width of 96.
            cairo_move_to(cr, 3, cy);
            cairo_line_to(cr, 12, cy);
            strokeLine(cr, hex(0xfff07a), 6, 0.8);
            ellipse(cr, 17, cy, 8, 5);
            fillOutline2(cr, hex(0xe8ff9a), hex(0x5aa82a), 2.5);
            break;
        case 1:
            star(cr, cx, cy, 20, 13, 10);
            fillOutline2(cr, hex(0xff9a7a), hex(0xc81a1a), 3);
            cairo_arc(cr, cx, cy, 9, 0, 2 * M_PI);
            fillOutline2(cr, hex(0xfff0a0), hex(0xff6a1a), 2);
            break;
        case 2:
            // The fins go first so that the body, starting at x 10, covers their front edge. The
            // nose overlaps the end of the body by 2 px, and the glow at x 4 lights the tail.
            polygon(cr, {{4, cy - 7}, {14, cy - 13}, {14, cy + 13}, {4, cy + 7}});
            fillOutline(cr, hex(0xd83a2a), 2.5);
            roundRect(cr, 10, cy - 8, 64, 16, 6);
            fillOutline2(cr, hex(0xf4f0e0), hex(0x9a9080), 3);
            polygon(cr, {{72, cy - 8}, {93, cy}, {72, cy + 8}});
            fillOutline(cr, hex(0xd83a2a), 3);
            cairo_move_to(cr, 30, cy - 7);
            cairo_line_to(cr, 30, cy + 7);
            strokeLine(cr, hex(0xd83a2a), 3);
            glow(cr, 4, cy, 10, hex(0xffb02a), 0.9);
            break;
        case 3:
            drawStar(cr, cx, cy + 1, 13.5, hex(0xb87aff));
            break;
        case 4:
            glow(cr, cx, cy, 8, hex(0x9ffcff), 1);
            cairo_arc(cr, cx, cy, 4.5, 0, 2 * M_PI);
            fillOutline2(cr, hex(0xffffff), hex(0x5fe0ff), 1.5);
            break;
        default:
            drawHeart(cr, cx, cy + 1, 24, hex(0xff4f8a));
            break;
        }
        out.png("tankbullet/bullet-" + std::to_string(t) + ".png", c);
    }
}

void rays(Output& out) {
    {
        // An acid bolt flying left.
        Canvas c(92, 34);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 6, 17);
        cairo_curve_to(cr, 10, 4, 34, 6, 88, 14);
        // Cuts a notch into the tail between its two tips at x 88: the control points at x 60 pull
        // the curve in to x 67.
        cairo_curve_to(cr, 60, 17, 60, 17, 88, 20);
        cairo_curve_to(cr, 34, 28, 10, 30, 6, 17);
        fillOutline2(cr, hex(0xeaffa0), hex(0x5ac81a), 3);
        ellipse(cr, 18, 17, 12, 9);
        fillOutline2(cr, hex(0xffffff), hex(0x9aff3a), 2.5);
        out.png("csb/ray-0.png", c);
    }
    {
        Canvas c(50, 50);
        cairo_t* cr = c.cr();
        glow(cr, 25, 25, 25, hex(0xffa03a), 0.9);
        cairo_arc(cr, 25, 25, 13, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xfff6b0), hex(0xff5a1a), 3);
        star(cr, 25, 25, 8, 3, 5);
        fillFlat(cr, {1, 1, 1}, 0.8);
        out.png("csb/ray-1.png", c);
    }
}

} // namespace

// The order of these calls is free: each helper draws on its own canvases and writes its own file
// names.
void drawBattlePieces(Output& out) {
    heart(out);
    bloodBar(out);
    holes(out);
    markers(out);
    hints(out);
    persons(out);
    wordBubble(out);
    shield(out);
    gems(out);
    skillIcons(out);
    banners(out);
    bullets(out);
    rays(out);
}

void drawBuildPanel(Output& out) {
    // Panel centred at (640, 360), 760 x 440: design (x, y) is canvas (x - 260, 580 - y).
    auto X = [](double x) { return x - 260; };
    // Flips y as well as moving it: the panel's centre (640, 360) becomes (380, 220), the middle
    // of the canvas. Shapes given by their top left corner therefore take the highest design y of
    // the shape, as with 520 for the two boxes.
    auto Yp = [](double y) { return 580 - y; };
    const ArtWords& w = out.words();
    {
        Canvas c(760, 440);
        cairo_t* cr = c.cr();
        drawPanel(cr, 0, 14, 760, 426, hex(0x5a6a8a), hex(0xe6eefa));
        drawBanner(cr, 380, 30, 330, 60, w.buildTank, hex(0x3a6ad0));
        // Showcase for the selected tank: light, since the game writes its name in black at (410, 460).
        // Both boxes reach down to y 304, just above the cases, so the preview tank at (485, 340) stands on
        // its pedestal inside the showcase.
        roundRect(cr, X(300), Yp(520), 330, 216, 18);
        fillOutline2(cr, hex(0xf2f8ff), hex(0xb8d4f4), 4);
        glow(cr, X(485), Yp(355), 110, {1, 1, 1}, 0.6);
        // The preview tank's origin is at canvas y 240 and its treads end 27 px lower, at 267. The
        // disc is centred at 266, so the tank stands on its middle. Using the constant keeps the
        // pedestal in step with the tank node.
        ellipse(cr, X(485), Yp(340 - kTankNodeTreads + 1), 66, 6);
        fillOutline2(cr, hex(0x8aa0d0), hex(0x4a5a8a), 3);
        // Stats: captions left of the values the game draws.
        roundRect(cr, X(650), Yp(520), 330, 216, 18);
        fillOutline2(cr, hex(0xfffaf0), hex(0xf0e4c8), 3);
        TextStyle cap = inkText(24, hex(0x4a3a2a));
        // Each caption ends before the value the game writes at x 825 (the price at 790).
        struct Caption {
            const std::string* text;
            double x, y, right;
        };
        for (const Caption& k : {Caption{&w.power, 735, 455, 806}, {&w.interval, 722, 410, 806}}) {
            // The box must stay centred on k.x, so the nearer limit decides its half width. Power:
            // min(75, 71) is 71, giving x 664 to 806. Interval: min(62, 84) is 62, giving x 660 to
            // 784.
            const double half = std::min(k.x - 660, k.right - k.x);
            WordBox box(cr, X(k.x - half), Yp(k.y) - 16, 2 * half, 32);
            drawTextFit(cr, *k.text, X(k.x), Yp(k.y), 2 * half, cap);
        }
        {
            // The price's digits are wide: its caption ends well before them, whatever its length.
            const double right = 742, width = std::min(textWidth(cr, w.price, cap.size), right - 662);
            WordBox box(cr, X(660), Yp(357) - 16, right - 660, 32);
            // The caption is aligned to its right end at 742 by centring it half its width further
            // left: 60 px of text is centred at 712 and spans 682 to 742. The width is capped at
            // 80, so a longer word is centred at 702 and must fit into 662 to 742.
            drawTextFit(cr, w.price, X(right - width / 2), Yp(357), right - 662, cap);
        }
        // Clear of the unit word the game writes centred at x 875.
        drawDiamond(cr, X(952), Yp(358), 28);
        // Recesses for the three cases.
        for (int i = 0; i < 3; ++i) {
            // The recess centres fall at canvas x 180, 390 and 600. Each is 12 px wider and 8 px
            // higher than the 180 x 124 tank pictures, so a dark border shows around a picture
            // centred on it.
            roundRect(cr, X(440 + 210 * i) - 96, Yp(235) - 66, 192, 132, 18);
            fillFlat(cr, {0, 0, 0}, 0.25);
        }
        out.png("gamelayer/tankbox/bg.png", c);
    }
    for (int t = 0; t < 6; ++t) {
        Canvas c(180, 124);
        cairo_t* cr = c.cr();
        roundRect(cr, 3, 3, 174, 118, 16);
        // Types 0 to 2 get a blue card and 3 to 5 a red one, the same split as the side a tank
        // faces.
        fillOutline2(cr, t < 3 ? hex(0x4a7ac8) : hex(0xc8584a), t < 3 ? hex(0x243c70) : hex(0x702a24), 4);
        glow(cr, 90, 58, 70, {1, 1, 1}, 0.25);
        {
            Saved s(cr);
            cairo_translate(cr, 90, 60);
            // At 0.62 the tank, about 110 x 100, shrinks to about 68 x 62 and ends near y 91, just
            // where the box for the name begins. The scale is undone at the end of this block, so
            // the name is drawn at its normal size.
            cairo_scale(cr, 0.62, 0.62);
            drawTank(cr, t, {});
        }
        TextStyle name = titleText(20, {1, 1, 1}, hex(0xfff0c0));
        // Replaces the shadow that titleText derives from the size, about 1.4 px here, and the
        // line below widens its 2 px outline to 3.
        name.shadow = 0;
        name.outlineWidth = 3;
        WordBox box(cr, 8, 90, 164, 30);
        drawTextFit(cr, w.tankNames[t], 90, 105, 160, name);
        out.png("gamelayer/tankbox/tank-" + std::to_string(t) + ".png", c);
    }
    {
        // The badge stands 35 to 55 px right of its case's middle; it stays narrow enough that the case
        // marker's right side never crosses it.
        Canvas c(72, 44);
        cairo_t* cr = c.cr();
        Saved s(cr);
        cairo_translate(cr, 36, 22);
        // Tilts the badge by about 10 degrees, rising to the right. Turned, the 62 x 30 plate with
        // its outline needs at most about 70 x 44 px, which is nearly the whole canvas; a larger
        // plate or angle needs a larger picture.
        cairo_rotate(cr, -0.18);
        roundRect(cr, -31, -15, 62, 30, 8);
        fillOutline2(cr, hex(0x6ae06a), hex(0x2a9a3a), 3);
        TextStyle t = titleText(18, {1, 1, 1}, {1, 1, 1});
        t.shadow = 0;
        t.outlineWidth = 2.5;
        WordBox box(cr, -29, -15, 58, 30);
        drawTextFit(cr, w.built, 0, 0, 56, t);
        out.png("gamelayer/tankbox/builded.png", c);
    }
    {
        Canvas c(50, 56);
        drawPadlock(c.cr(), 25, 26, 50);
        out.png("gamelayer/tankbox/lock.png", c);
    }
    {
        // The marker is 20 px wider and higher than a tank picture, so it shows 10 px on every
        // side when both share a centre.
        Canvas c(200, 144);
        drawMarkerFrame(c.cr(), 100, 72, 200, 144, 20, hex(0xffd83a));
        out.png("gamelayer/tankbox/case.png", c);
    }
}

} // namespace ag
