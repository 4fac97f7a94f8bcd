// The three battle maps: castle on the left, three floors to the right edge, holes, pads and the HUD strip.
#include "Art.h"

#include <cmath>

namespace ag {
namespace {

// One map's colours and lighting. The flags choose the sky: night draws stars and a moon, dusk
// shifts and recolours the sun, and with both false the plain day sun is used.
struct Palette {
    Rgb skyTop, skyBottom, far, near, stone, floorTop, wood, banner, light;
    bool night, dusk;
};

// Indexed by the map number that drawMaps counts, so the order here decides which map-N.jpg gets
// which look. Each row is filled by position: nine colours in member order, then night, then dusk.
const Palette kPalettes[3] = {
    // 0: night
    {hex(0x0d1838), hex(0x34407a), hex(0x26305c), hex(0x1c3a40), hex(0x6a6e8a), hex(0x8a8ea8), hex(0x5a3e2e),
     hex(0x3a5ad0), hex(0xffc45a), true, false},
    // 1: day
    {hex(0x58b4f0), hex(0xcdeefc), hex(0x8fb8d8), hex(0x6aa84a), hex(0xb0a48c), hex(0xd8cca8), hex(0x8a5a32),
     hex(0xd8322e), hex(0xfff0b0), false, false},
    // 2: dusk
    {hex(0x5a3a8a), hex(0xffa25a), hex(0x8a4a6a), hex(0x5a4a3a), hex(0xa88a7a), hex(0xd0b090), hex(0x7a4a2e),
     hex(0x8a2ab0), hex(0xffd08a), false, true},
};

// Right edge of the keep in pixels. The gallery walls start here, while the slabs start 10 px
// further left so that the castle, painted later, covers their ends.
constexpr double kCastleRight = 232;
// Walking heights of the three floors, measured upwards from the bottom of the picture. They go
// through Y() before drawing.
const double kSurface[3] = {80, 275, 475};
// Slab thickness. A gallery ends this far below the next floor, for example at 275 - 28 = 247
// above floor 1.
constexpr double kSlab = 28;
// The tank slots' heights (left and right columns alike); the tanks' treads rest on the pad tops.
const double kSlotY[3] = {165, 360, 560};

// Converts a height counted upwards from the bottom into cairo's downward y on the 720 px canvas:
// Y(80) is 640. Applying it twice gives the input back, so a value must be converted exactly once.
double Y(double y) {
    return 720 - y;
}

// Paints the backdrop from back to front: sky, stars and moon or sun and clouds, mountains, hills,
// trees. It covers the whole canvas, so it has to run before everything else.
void scenery(cairo_t* cr, const Palette& p, Rng& rng) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 720);
    cairo_pattern_add_color_stop_rgb(sky, 0, p.skyTop.r, p.skyTop.g, p.skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, p.skyBottom.r, p.skyBottom.g, p.skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    if (p.night) {
        for (int i = 0; i < 140; ++i) {
            double x = rng.uniform(0, 1280), y = rng.uniform(0, 520), r = rng.uniform(0.8, 2.4);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            fillFlat(cr, {1, 1, 0.9}, rng.uniform(0.4, 1));
        }
        glow(cr, 760, 110, 120, hex(0xdfe8ff), 0.35);
        cairo_arc(cr, 760, 110, 46, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xffffff), hex(0xdfe2f0), 4, hex(0x1a2450));
        cairo_arc(cr, 742, 100, 9, 0, 2 * M_PI);
        fillFlat(cr, hex(0xc8cce0));
        cairo_arc(cr, 775, 126, 6, 0, 2 * M_PI);
        fillFlat(cr, hex(0xc8cce0));
    } else {
        double sx = p.dusk ? 640 : 820, sy = p.dusk ? 150 : 95;
        glow(cr, sx, sy, p.dusk ? 180 : 150, p.dusk ? hex(0xffd07a) : hex(0xfff7c0), 0.6);
        cairo_arc(cr, sx, sy, p.dusk ? 56 : 48, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xfffbe0), p.dusk ? hex(0xff8a3a) : hex(0xffd84a), 4,
                     p.dusk ? hex(0x8a3a2a) : hex(0xe0a02a));
        for (int i = 0; i < 6; ++i) {
            double cx = 300 + i * 190 + rng.uniform(-40, 40), cy = rng.uniform(50, 200);
            Rgb cloud = p.dusk ? hex(0xffc0a0) : hex(0xffffff);
            // Four overlapping circles, the odd ones 14 px higher and 8 px larger in radius, are
            // gathered into one path and filled once. Filling them one by one at 0.85 opacity
            // would show the overlaps as brighter patches. The new sub-path keeps cairo from
            // joining one circle to the next with a line.
            for (int j = 0; j < 4; ++j) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + j * 26 - 40, cy - (j % 2) * 14, 24 + (j % 2) * 8, 0, 2 * M_PI);
            }
            setColor(cr, cloud, 0.85);
            cairo_fill(cr);
        }
    }
    // Far mountains and near hills.
    cairo_move_to(cr, 0, 720);
    // The step must divide 1280 so that the last point lands on the right edge; otherwise the
    // ridge would slope down to the bottom corner. Ridge points lie between y 115 and 255, since
    // the sine adds up to 45 and the jitter up to 25 either way.
    for (int x = 0; x <= 1280; x += 80)
        cairo_line_to(cr, x, 185 + 45 * std::sin(x * 0.011) + rng.uniform(-25, 25));
    cairo_line_to(cr, 1280, 720);
    cairo_close_path(cr);
    fillOutline2(cr, lighten(p.far, 0.1), p.far, 0);
    cairo_move_to(cr, 0, 720);
    // Same closed shape with a finer step: 33 points between y 384 and 456, so the hills stay
    // below the mountain ridge.
    for (int x = 0; x <= 1280; x += 40)
        cairo_line_to(cr, x, 420 + 28 * std::sin(x * 0.02 + 1) + rng.uniform(-8, 8));
    cairo_line_to(cr, 1280, 720);
    cairo_close_path(cr);
    fillOutline2(cr, lighten(p.near, 0.12), darken(p.near, 0.2), 0);
    // Simple triangular trees, darker than the hills they stand on. The half width is 0.3 of the
    // height, so a 50 px tree is 30 px wide at its base.
    for (int i = 0; i < 14; ++i) {
        double x = rng.uniform(250, 1280), y = 430 + rng.uniform(-10, 40), h = rng.uniform(40, 70);
        polygon(cr, {{x, y - h}, {x + h * 0.3, y}, {x - h * 0.3, y}});
        fillFlat(cr, darken(p.near, 0.35));
    }
}

// Adds a round-topped arch to the current path without painting it. Here bottom and top are canvas
// values already passed through Y(), so bottom is the larger one. The radius is half the width,
// and the crown touches top exactly: a window from 300 to 420 has radius 60 and its sides end 60
// px below the crown. The opening must be at least one radius tall, or the sides would run
// backwards.
void archPath(cairo_t* cr, double x0, double x1, double bottom, double top) {
    double r = (x1 - x0) / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, bottom);
    cairo_line_to(cr, x0, top + r);
    // With y pointing down, going from pi to 2 pi passes over the top, from the left side to the
    // right.
    cairo_arc(cr, x0 + r, top + r, r, M_PI, 2 * M_PI);
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
}

// The stone gallery between two floors, with arched windows onto the scenery.
void gallery(cairo_t* cr, const Palette& p, double bottomY, double topY, Rng& rng) {
    double yb = Y(bottomY), yt = Y(topY);
    // The wall is built on a separate transparent layer. Cutting the windows straight into the
    // canvas would erase the scenery that should show through them.
    cairo_push_group(cr);
    // Darker and cooler than the floors, so the monsters in front stand out.
    drawStones(cr, kCastleRight, yt, 1280 - kCastleRight, yb - yt,
               darken(mix(p.stone, hex(0x707890), 0.35), 0.28), 64, 30, rng);
    // CLEAR turns the filled area transparent. The five arches, with left edges from 300 to 1060,
    // are collected first and cut by the single fill below.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    for (double x = 300; x < 1250; x += 190)
        archPath(cr, x, x + 120, yb - 14, yt + 26);
    cairo_fill(cr);
    // Back to normal painting before the shadow. As the windows are already cut, the shadow also
    // falls across their upper parts, where it is still about a quarter opaque at the crown, 26 px
    // down.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Shadow under the slab above.
    cairo_pattern_t* sh = cairo_pattern_create_linear(0, yt, 0, yt + 60);
    cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
    cairo_set_source(cr, sh);
    cairo_rectangle(cr, kCastleRight, yt, 1280 - kCastleRight, 60);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    // Makes the finished layer the source and paints it over the scenery. Frames and torches
    // follow directly on the canvas, so the cut does not affect them.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    for (double x = 300; x < 1250; x += 190) {
        archPath(cr, x, x + 120, yb - 14, yt + 26);
        strokeLine(cr, kInk, 5);
        archPath(cr, x + 4, x + 116, yb - 14, yt + 30);
        strokeLine(cr, lighten(p.stone, 0.2), 3, 0.6);
        // Torches between windows.
        double tx = x + 155, ty = yt + 58;
        // The torch centre x + 155 is the middle of the 70 px pier between one window's end at x +
        // 120 and the next one's start at x + 190. The test keeps torches away from the right
        // edge.
        if (tx < 1240 && tx > 300) {
            roundRect(cr, tx - 5, ty, 10, 26, 3);
            fillOutline(cr, p.wood, 3);
            glow(cr, tx, ty - 8, p.night ? 70 : 30, p.light, p.night ? 0.55 : 0.35);
            cairo_new_path(cr);
            cairo_move_to(cr, tx - 8, ty);
            cairo_curve_to(cr, tx - 10, ty - 14, tx, ty - 20, tx, ty - 26);
            cairo_curve_to(cr, tx + 4, ty - 16, tx + 10, ty - 12, tx + 8, ty);
            cairo_close_path(cr);
            fillOutline2(cr, hex(0xfff2a0), hex(0xff7a1a), 2.5);
        }
    }
}

// Draws one floor from fromX to the right edge. The surface height is counted upwards; the front
// face hangs kSlab below it.
void slab(cairo_t* cr, const Palette& p, double surface, double fromX, Rng& rng) {
    double top = Y(surface);
    // Walkway top seen slightly from above, then the front face of the slab.
    drawStones(cr, fromX, top, 1280 - fromX, kSlab, darken(p.stone, 0.05), 48, kSlab / 2, rng);
    cairo_rectangle(cr, fromX, top, 1280 - fromX, kSlab);
    strokeLine(cr, kInk, 4);
    // The walking surface: feet (at `surface`) land in its front part.
    roundRect(cr, fromX - 6, top - 16, 1280 - fromX + 12, 22, 5);
    fillOutline2(cr, lighten(p.floorTop, 0.25), darken(p.floorTop, 0.05), 4);
    for (double x = fromX + 30; x < 1280; x += 96) {
        cairo_move_to(cr, x, top - 14);
        cairo_line_to(cr, x - 8, top + 4);
        strokeLine(cr, darken(p.floorTop, 0.25), 2, 0.7);
    }
}

void castle(cairo_t* cr, const Palette& p, Rng& rng) {
    // The keep fills the left edge; three balconies carry the left tank pads.
    drawStones(cr, 0, Y(690), kCastleRight, 690, p.stone, 58, 34, rng);
    cairo_rectangle(cr, 0, Y(690), kCastleRight, 690);
    strokeLine(cr, kInk, 5);
    // Battlements 34 px wide with 13 px gaps; the last ends at x 226, inside the keep. They reach
    // 4 px below the wall top so that no seam shows.
    for (int i = 0; i < 5; ++i) {
        double x = 4 + i * 47;
        roundRect(cr, x, Y(716), 34, 30, 3);
        fillOutline(cr, lighten(p.stone, 0.05), 4);
    }
    // Roof spire and flag.
    polygon(cr, {{60, Y(690)}, {116, Y(690)}, {88, Y(640)}});
    cairo_new_path(cr);
    for (double wx : {50.0, 170.0}) {
        for (double wy : {610.0, 420.0, 230.0}) {
            archPath(cr, wx - 14, wx + 14, Y(wy - 26), Y(wy + 22));
            // At night the windows glow amber as if lit from inside; by day and dusk they are dark
            // openings.
            fillOutline2(cr, p.night ? hex(0xffd070) : hex(0x3a3048), p.night ? hex(0xd08a2a) : hex(0x1a1424),
                         4);
        }
    }
    // Hanging banners.
    for (double bx : {110.0}) {
        for (double by : {650.0, 450.0, 250.0}) {
            // The middle point of the lower edge sits 14 px above the corners, giving the banner
            // its swallowtail.
            polygon(cr, {{bx - 22, Y(by)},
                         {bx + 22, Y(by)},
                         {bx + 22, Y(by - 70)},
                         {bx, Y(by - 56)},
                         {bx - 22, Y(by - 70)}});
            fillOutline(cr, p.banner, 4);
            drawStar(cr, bx, Y(by - 26), 11, hex(0xffd23a));
        }
    }
    // Balconies for the slots at x 120, 36 high, under the tanks' treads.
    for (double slotY : kSlotY) {
        // The pad top is placed kTankNodeTreads below the slot height, so changing either value
        // moves the balcony with the tank. The supporting bracket is drawn first and overlaps the
        // pad by 1 px.
        double y = Y(slotY - kTankNodeTreads);
        polygon(cr, {{50, y + 35}, {190, y + 35}, {170, y + 62}, {70, y + 62}});
        fillOutline(cr, darken(p.stone, 0.2), 4);
        roundRect(cr, 42, y, 156, 36, 6);
        fillOutline2(cr, lighten(p.floorTop, 0.25), darken(p.stone, 0.1), 4);
        cairo_move_to(cr, 52, y + 8);
        cairo_line_to(cr, 188, y + 8);
        strokeLine(cr, {1, 1, 1}, 3, 0.35);
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, 66 + i * 36, y + 22, 4, 0, 2 * M_PI);
            fillFlat(cr, darken(p.stone, 0.4));
        }
    }
}

// Solid blocks centred on x 1160 that rise from each floor to the tank's treads. Each slot is 85
// px above its floor, so the three blocks are equally tall; the extra 4 px sink the base into the
// walkway.
void rightPads(cairo_t* cr, const Palette& p) {
    for (int f = 0; f < 3; ++f) {
        double top = Y(kSlotY[f] - kTankNodeTreads), bottom = Y(kSurface[f]);
        roundRect(cr, 1090, top, 140, bottom - top + 4, 8);
        fillOutline2(cr, lighten(p.floorTop, 0.2), darken(p.stone, 0.15), 4);
        cairo_move_to(cr, 1100, top + 8);
        cairo_line_to(cr, 1220, top + 8);
        strokeLine(cr, {1, 1, 1}, 3, 0.35);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 1120 + i * 40, top + 22, 4, 0, 2 * M_PI);
            fillFlat(cr, darken(p.stone, 0.4));
        }
    }
}

void pedestals(cairo_t* cr, const Palette& p) {
    // Defenders stand 55 px above their floor, centred at (375, 200), (475, 400), (270, 595).
    const double px[3] = {375, 475, 270};
    // The cap's upper edge is the standing height, for example 80 + 55 = 135 on the lowest floor.
    // The tapered body starts 14 px down, hidden by the 18 px cap for its first 4 px. The order in
    // px must match kSurface.
    for (int f = 0; f < 3; ++f) {
        double top = Y(kSurface[f] + 55), bottom = Y(kSurface[f]);
        double x = px[f];
        polygon(cr, {{x - 52, bottom + 2}, {x + 52, bottom + 2}, {x + 44, top + 14}, {x - 44, top + 14}});
        fillOutline2(cr, p.stone, darken(p.stone, 0.3), 4);
        roundRect(cr, x - 50, top, 100, 18, 5);
        fillOutline2(cr, lighten(p.floorTop, 0.25), p.floorTop, 4);
        drawStar(cr, x, (top + bottom) / 2 + 10, 10, hex(0xffd23a));
    }
}

void lifts(cairo_t* cr, const Palette& p) {
    // Stone frames around the two lifts at the left end of floors 1 and 2.
    for (double cy : {140.0, 335.0}) {
        // Picks the floor from the lift's centre height: 140 belongs to the floor at 80, and 335
        // to the one at 275.
        double f = cy < 200 ? kSurface[0] : kSurface[1];
        // Dark shaft 112 px wide around x 270. The frame is the same arch grown by 8 px, stroked
        // wide in stone and then thinly in ink along the same line.
        archPath(cr, 214, 326, Y(f), Y(f + 150));
        fillOutline2(cr, hex(0x2a2038), hex(0x120c1c), 5);
        archPath(cr, 206, 334, Y(f), Y(f + 158));
        strokeLine(cr, darken(p.stone, 0.1), 9);
        archPath(cr, 206, 334, Y(f), Y(f + 158));
        strokeLine(cr, kInk, 2.5);
        // Up arrows on the frame.
        for (double ay : {f + 40, f + 120}) {
            Saved up(cr);
            cairo_translate(cr, 344, Y(ay));
            // A quarter turn backwards makes the x axis point up the screen, because cairo's y
            // grows downwards.
            cairo_rotate(cr, -M_PI / 2);
            drawArrow(cr, 0, 0, 24, 24, 1, hex(0x7aff6a));
        }
        // archPath only adds to the current path, so any outline left by the arrows would be
        // painted together with the next lift.
        cairo_new_path(cr);
    }
}

void holeSockets(cairo_t* cr) {
    // Broken openings where the monster holes swirl.
    for (double hy : {240.0, 440.0, 640.0}) {
        double y = Y(hy);
        cairo_new_path(cr);
        // Fourteen points alternate between radius 56 and 46 for a ragged rim, stretched by 1.4
        // across and squeezed to 0.75 in height. The first point lies at 1020 + 78.4. Since the
        // path was just cleared, the first line_to acts as a move_to.
        for (int i = 0; i < 14; ++i) {
            double a = i * 2 * M_PI / 14, r = (i % 2) ? 46 : 56;
            cairo_line_to(cr, 1020 + std::cos(a) * r * 1.4, y + std::sin(a) * r * 0.75);
        }
        cairo_close_path(cr);
        fillOutline2(cr, hex(0x2a1030), hex(0x0a0410), 5);
    }
}

void topGatehouse(cairo_t* cr, const Palette& p, Rng& rng) {
    // A lintel over the top floor's right end carries the third monster hole.
    drawStones(cr, 920, Y(700), 360, 40, p.stone, 60, 20, rng);
    cairo_rectangle(cr, 920, Y(700), 360, 40);
    strokeLine(cr, kInk, 4);
    for (int i = 0; i < 6; ++i) {
        roundRect(cr, 930 + i * 60, Y(720), 38, 22, 3);
        fillOutline(cr, p.stone, 4);
    }
    // The post starts 2 px inside the lintel, whose lower edge is at height 660, and ends on the
    // top floor at 475.
    roundRect(cr, 1244, Y(662), 30, 662 - kSurface[2], 4);
    fillOutline2(cr, p.stone, darken(p.stone, 0.3), 4);
}

void hud(cairo_t* cr, const Palette& p) {
    // The strip below floor 1 is the slab's front face: six skill sockets, prices, prop badges, counters.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, Y(80), 0, 720);
    Rgb w = p.wood;
    cairo_pattern_add_color_stop_rgb(g, 0, lighten(w, 0.15).r, lighten(w, 0.15).g, lighten(w, 0.15).b);
    cairo_pattern_add_color_stop_rgb(g, 1, darken(w, 0.45).r, darken(w, 0.45).g, darken(w, 0.45).b);
    // The strip begins at height 74, exactly where the lowest walkway's strip ends (80 - 6), so it
    // covers the slab's front face but not the floor.
    cairo_rectangle(cr, 0, Y(74), 1280, 74);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, i * 170 + 60, Y(74));
        cairo_line_to(cr, i * 170 + 60, 720);
        strokeLine(cr, darken(w, 0.5), 3, 0.6);
    }
    cairo_move_to(cr, 0, Y(74));
    cairo_line_to(cr, 1280, Y(74));
    strokeLine(cr, kInk, 5);
    // Sockets are spaced 145 px apart, with x running from 270 to 995. Within each, the order
    // matters: the price tag and the prop badge both overlap the socket's circle and must be
    // painted after it.
    for (int i = 0; i < 6; ++i) {
        // Centred a little towards the marker at (x + 10, 70) while leaving the price tag free.
        double x = 270 + 145 * i, bx = x + 7;
        cairo_arc(cr, bx, Y(57), 36, 0, 2 * M_PI);
        fillOutline2(cr, hex(0x3a2a22), hex(0x18100c), 4);
        drawSkillIcon(cr, i, bx, Y(58), 56);
        // Price tag (the game writes the number in black at (x, 15)).
        roundRect(cr, x - 30, Y(26), 62, 22, 8);
        fillOutline2(cr, hex(0xfff7dc), hex(0xe8d4a0), 3);
        drawDiamond(cr, x + 40, Y(15), 18);
        // Prop badge (count drawn at (x or x + 5, 85)).
        double px = i < 3 ? x + 5 : x;
        cairo_arc(cr, px, Y(86), 15, 0, 2 * M_PI);
        fillOutline2(cr, hex(0x4a3aa8), hex(0x241a60), 3);
    }
    // Diamond counter: gem at (35, 70), number at (110, 59).
    roundRect(cr, 8, Y(80), 196, 44, 20);
    fillOutline2(cr, hex(0x2a2440), hex(0x120e20), 4);
    drawDiamond(cr, 35, Y(66), 44);
    // Wave counter around (1170, 59) with a zombie-head emblem.
    roundRect(cr, 1080, Y(80), 192, 44, 20);
    fillOutline2(cr, hex(0x2a2440), hex(0x120e20), 4);
    cairo_arc(cr, 1104, Y(58), 15, 0, 2 * M_PI);
    fillOutline(cr, hex(0x8fc35a), 3);
    cairo_arc(cr, 1098, Y(60), 4, 0, 2 * M_PI);
    fillFlat(cr, hex(0xff3a2a));
    cairo_arc(cr, 1109, Y(61), 3, 0, 2 * M_PI);
    fillFlat(cr, hex(0xff3a2a));
}

// A translucent dark plate in the top left corner, laid over the castle, so it has to be painted
// after it.
void topHud(cairo_t* cr) {
    roundRect(cr, 6, Y(708), 334, 56, 26);
    fillFlat(cr, {0, 0, 0}, 0.35);
}

} // namespace

void drawMaps(Output& out) {
    for (int m = 0; m < 3; ++m) {
        const Palette& p = kPalettes[m];
        // Each map gets its own generator, built from its name and handed by reference through the
        // drawing steps. Adding or removing a random draw in one step therefore changes the
        // details of the steps after it on that map, but not the other maps.
        Rng rng("map-" + std::to_string(m));
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        // From here on, later steps cover earlier ones. The slabs overlap the galleries, the
        // sockets cut into the lintel, the castle hides the slabs' left ends, the lifts overlap
        // the castle's right edge, and the HUD strip covers the foot of the keep.
        scenery(cr, p, rng);
        // Each gallery spans from one floor to the underside of the next slab. The top floor has
        // none and stands open to the sky.
        gallery(cr, p, kSurface[0], kSurface[1] - kSlab, rng);
        gallery(cr, p, kSurface[1], kSurface[2] - kSlab, rng);
        for (int f = 1; f < 3; ++f)
            slab(cr, p, kSurface[f], kCastleRight - 10, rng);
        slab(cr, p, kSurface[0], kCastleRight - 10, rng);
        topGatehouse(cr, p, rng);
        holeSockets(cr);
        castle(cr, p, rng);
        lifts(cr, p);
        pedestals(cr, p);
        rightPads(cr, p);
        hud(cr, p);
        topHud(cr);
        // The blue tint comes last so that it cools the whole picture evenly, HUD included.
        if (p.night) {
            cairo_rectangle(cr, 0, 0, 1280, 720);
            fillFlat(cr, hex(0x101840), 0.12);
        }
        out.jpg("gamelayer/map/map-" + std::to_string(m) + ".jpg", c, 90);
    }
}

} // namespace ag
