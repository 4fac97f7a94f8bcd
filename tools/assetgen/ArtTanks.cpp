// The six tanks: one drawing per type (idle and firing poses), their atlases and animated node files.
#include "AnimWriter.h"
#include "Art.h"
#include "Atlas.h"

#include <cmath>
#include <tuple>

namespace ag {
namespace {

// One row of kLooks, indexed directly by the tank's type. The lengths are in drawing units, before
// drawTankAtlas applies kTankNodeScale.
struct TankLook {
    Rgb body, trim;
    double barrelLen, barrelW, angle; // barrel from the turret, angle in degrees above horizontal
    // Chooses hoverPads over treads in tankRight.
    bool hover;
};

// Barrels point steeply up so that in the tank node (drawTankAtlas) the muzzle sits where the bullets
// appear: 20 px ahead, 50 px up.
const TankLook kLooks[6] = {
    {hex(0x63b043), hex(0x3d7a2a), 48, 12, 50, false}, // 0: army green, crossed marks
    {hex(0xe5392c), hex(0x222228), 36, 20, 60, false}, // 1: beetle, a short fat mortar
    {hex(0xc9a45a), hex(0x7d6236), 56, 16, 45, false}, // 2: old rocket tank
    {hex(0x7d4fc0), hex(0xf2c14a), 50, 12, 50, false}, // 3: duke, purple and gold
    {hex(0x62d6e6), hex(0xe9fbff), 46, 9, 48, true},   // 4: hovering spirit
    {hex(0xff7fb4), hex(0xffffff), 46, 9, 50, false},  // 5: Judy, twin guns
};

// tread is a phase measured in wheel turns. One whole unit turns the wheels once and moves the
// links by exactly one spacing, so poses 0, 0.25, 0.5 and 0.75 loop without a jump.
void treads(cairo_t* cr, const TankLook& lk, double tread) {
    roundRect(cr, -50, 20, 100, 30, 15);
    fillOutline2(cr, hex(0x5b5b66), hex(0x2b2b33), 4);
    for (int i = 0; i < 5; ++i) {
        double x = -36 + i * 18, y = 35;
        cairo_arc(cr, x, y, 8.5, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xc9cbd6), hex(0x7b7d8a), 3);
        // Adding i, in radians, gives each wheel a different spoke angle, so they don't turn as
        // copies of each other.
        double a = tread * 2 * M_PI + i;
        cairo_move_to(cr, x - 5 * std::cos(a), y - 5 * std::sin(a));
        cairo_line_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a));
        strokeLine(cr, kInk, 2.5);
    }
    // Tread links move with the wheels.
    for (int i = 0; i < 9; ++i) {
        // Nine links 11 apart make a 99-unit cycle, wider than the visible run from -44 to 44.
        // With tread 0.25 the last link lands at -44 + 90.75 = 46.75 and is skipped until it wraps
        // round to the left end.
        double x = -44 + std::fmod(i * 11 + tread * 11, 99);
        if (x > 44) continue;
        cairo_move_to(cr, x, 21);
        cairo_line_to(cr, x + 4, 21);
        strokeLine(cr, hex(0x8d8f9c), 3);
    }
    (void)lk;
}

void hoverPads(cairo_t* cr, double tread) {
    // The opacity pulses between 0.35 and 0.75. The four idle poses give 0.55, 0.75, 0.55 and
    // 0.35.
    glow(cr, 0, 46, 52, hex(0x8ff6ff), 0.55 + 0.2 * std::sin(tread * 2 * M_PI));
    for (int s : {-1, 1}) {
        ellipse(cr, s * 28, 36, 20, 9);
        fillOutline2(cr, hex(0xe6fbff), hex(0x7fc8dc), 3);
        ellipse(cr, s * 28, 40, 12, 3);
        fillFlat(cr, hex(0x9ffcff), 0.9);
    }
}

// Draws in a turned frame whose x axis runs along the barrel from the pivot (ox, oy), so the parts
// below need no trigonometry. recoil and flash are fractions from 0 to 1.
void barrel(cairo_t* cr, const TankLook& lk, int type, double recoil, double flash, double ox, double oy) {
    Saved s(cr);
    cairo_translate(cr, ox, oy);
    // Cairo's y axis points down and positive angles turn clockwise on screen, so the angle is
    // negated to raise the barrel.
    cairo_rotate(cr, -lk.angle * M_PI / 180);
    // Full recoil pulls the barrel back 9 units along its own axis. Anything attached to the
    // barrel has to subtract back too, or it would come loose when firing.
    double back = recoil * 9;
    double len = lk.barrelLen;
    roundRect(cr, 4 - back, -lk.barrelW / 2, len, lk.barrelW, lk.barrelW * 0.35);
    fillOutline2(cr, lighten(type == 5 ? hex(0x9aa0b4) : darken(lk.body, 0.1), 0.25), darken(lk.body, 0.35),
                 4);
    if (type == 1) { // wide mortar mouth
        roundRect(cr, len - 6 - back, -lk.barrelW / 2 - 4, 12, lk.barrelW + 8, 4);
        fillOutline(cr, hex(0x333340), 4);
    } else if (type == 3) { // gold bands
        for (double bx : {len * 0.45, len * 0.85}) {
            roundRect(cr, bx - back, -lk.barrelW / 2 - 2, 6, lk.barrelW + 4, 2);
            fillOutline(cr, hex(0xf2c14a), 2.5);
        }
    } else if (type == 4) { // energy rings
        for (double bx : {len * 0.4, len * 0.65, len * 0.9}) {
            ellipse(cr, bx - back, 0, 3, lk.barrelW * 0.9);
            fillOutline(cr, hex(0x9ffcff), 2);
        }
    } else {
        roundRect(cr, len - 4 - back, -lk.barrelW / 2 - 2, 8, lk.barrelW + 4, 3);
        fillOutline(cr, darken(lk.body, 0.3), 3);
    }
    // The sizes below have constant parts, so without this test a pose with flash 0 would still
    // show a small burst.
    if (flash > 0) {
        // The burst follows the recoiling muzzle: for type 0 at full recoil it is centred at 48 +
        // 10 - 9 = 49.
        double fx = len + 10 - back;
        glow(cr, fx, 0, 34 * flash + 6, hex(0xffe38a), 0.9);
        star(cr, fx + 4, 0, 20 * flash + 6, 8 * flash + 3, 7, 0.3);
        fillOutline2(cr, hex(0xffffff), hex(0xffb12e), 2.5);
    }
}

// Paints from back to front: running gear, barrel, hull, dome, then the type's marks. It always
// faces right, and type must be 0 to 5 because it indexes kLooks unchecked.
void tankRight(cairo_t* cr, int type, const TankPose& p) {
    const TankLook& lk = kLooks[type];
    if (lk.hover)
        hoverPads(cr, p.tread);
    else
        treads(cr, lk, p.tread);
    Saved s(cr);
    // Comes after the running gear, so the wheels or pads stay put while the body bobs and kicks
    // back up to 3 units. The barrel's own recoil adds to this.
    cairo_translate(cr, -p.recoil * 3, p.bob);
    // Turret and barrel sit behind the hull's top edge.
    double tx = -6, ty = -4;
    // The far gun goes first, 13 units higher and with flash 0, so the near gun overlaps it and
    // only one muzzle burst appears.
    if (type == 5) {
        barrel(cr, lk, type, p.recoil, 0, tx, ty - 9);
        barrel(cr, lk, type, p.recoil, p.flash, tx, ty + 4);
    } else {
        barrel(cr, lk, type, p.recoil, p.flash, tx, ty);
    }
    // Hull.
    cairo_new_path(cr);
    if (type == 1) {
        cairo_move_to(cr, -46, 22);
        cairo_curve_to(cr, -46, -30, 40, -30, 44, 22);
        cairo_close_path(cr);
    } else if (type == 4) {
        cairo_move_to(cr, -50, 24);
        cairo_curve_to(cr, -44, -4, 30, -8, 52, 10);
        cairo_line_to(cr, 46, 26);
        cairo_close_path(cr);
    } else {
        polygon(cr, {{-50, 22}, {-42, 0}, {40, 0}, {52, 14}, {46, 24}});
    }
    fillOutline(cr, lk.body, 4.5);
    // Turret dome (the beetle's shell is its own turret).
    if (type != 1) {
        cairo_new_path(cr);
        // With y pointing down, the arc from pi to 2 pi is the upper half. Its centre is at y = -4
        // + 4 = 0, which puts the flat base on the top edge of the polygon hull.
        cairo_arc(cr, tx, ty + 4, 24, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillOutline(cr, lighten(lk.body, 0.08), 4.5);
        gloss(cr, tx - 9, ty - 10, 7, 4, 0.5);
    }
    // Type marks.
    switch (type) {
    case 0: {
        for (int sgn : {-1, 1}) {
            cairo_move_to(cr, 10 - 8, 5 + 0);
            cairo_move_to(cr, 14 - 7 * sgn, 4);
            cairo_line_to(cr, 14 + 7 * sgn, 17);
        }
        setColor(cr, kInk);
        cairo_set_line_width(cr, 7);
        // Keeps the path so the narrower yellow stroke can run over the same cross, leaving an ink
        // border of (7 - 3.5) / 2 = 1.75 units on each side.
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xffe14a));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        cairo_move_to(cr, -40, 11);
        cairo_line_to(cr, -8, 11);
        strokeLine(cr, hex(0x3d7a2a), 4);
        break;
    }
    case 1: {
        // The shell's curve peaks near (-2.5, -17), so this line divides the wings over the full
        // height.
        cairo_move_to(cr, -2, -19);
        cairo_line_to(cr, -2, 22);
        strokeLine(cr, kInk, 3.5);
        // The list's element type is deduced from the entry that spells out std::tuple; the bare
        // braces then convert to it, so at least one entry must keep the name.
        for (auto [sx, sy, r] : {std::tuple{-22.0, 0.0, 7.0},
                                 {18.0, -2.0, 7.0},
                                 {-10.0, 12.0, 5.0},
                                 {10.0, 13.0, 5.0},
                                 {-14.0, -12.0, 4.0},
                                 {8.0, -13.0, 4.0}}) {
            cairo_arc(cr, sx, sy, r, 0, 2 * M_PI);
            fillFlat(cr, kInk);
        }
        gloss(cr, -16, -12, 10, 5, 0.45);
        // Head with antennae at the front.
        cairo_arc(cr, 46, 12, 11, 0, 2 * M_PI);
        fillOutline(cr, hex(0x2a2a30), 4);
        cairo_arc(cr, 50, 9, 3.5, 0, 2 * M_PI);
        fillFlat(cr, {1, 1, 1});
        for (double d : {0.0, 8.0}) {
            cairo_move_to(cr, 44 + d * 0.2, 3);
            cairo_curve_to(cr, 48 + d, -10, 56 + d, -12, 60 + d, -8 - d * 0.5);
            strokeLine(cr, kInk, 3);
            // Repeats the end point of the curve above, so the knob stays on the antenna's tip
            // only if both change together.
            cairo_arc(cr, 60 + d, -8 - d * 0.5, 3.5, 0, 2 * M_PI);
            fillFlat(cr, kInk);
        }
        break;
    }
    case 2: {
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, -36 + i * 17, 8, 2.6, 0, 2 * M_PI);
            fillOutline(cr, hex(0xe8d7a8), 1.5);
        }
        // Rocket rack on the turret.
        roundRect(cr, tx - 22, ty - 30, 28, 16, 4);
        fillOutline(cr, hex(0x7d6236), 3.5);
        for (int i = 0; i < 2; ++i) {
            // The noses start at tx + 6, the rack's right edge, and the 7-unit step stacks two of
            // them within its 16-unit height.
            polygon(cr, {{tx + 6, ty - 28 + i * 7}, {tx + 14, ty - 25 + i * 7}, {tx + 6, ty - 22 + i * 7}});
            fillOutline(cr, hex(0xe24a2a), 1.5);
        }
        break;
    }
    case 3: {
        cairo_move_to(cr, -42, 6);
        cairo_line_to(cr, 42, 6);
        strokeLine(cr, hex(0xf2c14a), 4);
        // A crown on the turret.
        polygon(cr, {{tx - 14, ty - 18},
                     {tx - 16, ty - 34},
                     {tx - 8, ty - 26},
                     {tx, ty - 38},
                     {tx + 8, ty - 26},
                     {tx + 16, ty - 34},
                     {tx + 14, ty - 18}});
        // The crown's base at ty - 18 is 2 units below the dome's top at ty - 20, so no gap shows
        // between them.
        fillOutline2(cr, hex(0xfff09a), hex(0xe0a21c), 3);
        cairo_arc(cr, tx, ty - 24, 3, 0, 2 * M_PI);
        fillFlat(cr, hex(0xe23a5a));
        drawStar(cr, 22, 12, 7, hex(0xf2c14a));
        break;
    }
    case 4: {
        glow(cr, tx, ty - 6, 26, hex(0xbffcff), 0.7);
        cairo_arc(cr, tx, ty - 6, 9, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xffffff), hex(0x6fe8ff), 3);
        cairo_move_to(cr, -38, 14);
        cairo_line_to(cr, 30, 8);
        strokeLine(cr, hex(0xffffff), 3, 0.8);
        break;
    }
    default: {
        drawHeart(cr, 18, 11, 22, hex(0xff2f6a));
        // A bow on the turret.
        for (int sgn : {-1, 1}) {
            polygon(cr, {{tx, ty - 22}, {tx + sgn * 14, ty - 32}, {tx + sgn * 14, ty - 14}});
            fillOutline(cr, hex(0xff2f6a), 3);
        }
        // Drawn after both loops of the bow to cover the point where they meet.
        cairo_arc(cr, tx, ty - 22, 4.5, 0, 2 * M_PI);
        fillOutline(cr, hex(0xff5f8a), 2.5);
        break;
    }
    }
}

} // namespace

// Types 3 to 5 face left. Mirroring about x = 0 also flips the recoil direction, so poses mean the
// same for both sides, and bob is unaffected.
void drawTank(cairo_t* cr, int type, const TankPose& pose) {
    Saved s(cr);
    if (type >= 3) cairo_scale(cr, -1, 1);
    tankRight(cr, type, pose);
}

// Renders four idle and then four firing frames, packs them into one atlas and writes an animation
// that refers to them by name. Type 0 becomes "tank1" in csb/tank1, with files based on "1".
void drawTankAtlas(Output& out, int type) {
    const std::string name = "tank" + std::to_string(type + 1);
    const std::string dir = "csb/" + name, base = std::to_string(type + 1);
    std::vector<Frame> frames;
    auto frame = [&](const std::string& fname, const TankPose& p) {
        // Centred on the tank's origin; tall enough for the muzzle flash above and the hover glow below.
        // The node shows the tank a little smaller and lifted: the drawing's treads (+50) end
        // kTankNodeTreads below the origin (the factory writes numbers 40 px below it), and its muzzles
        // (about 44 px up) come to where the bullets appear.
        auto c = std::make_shared<Canvas>(170, 196);
        // The tread bottom, y = 50 in the drawing, maps to 98 + kTankNodeTreads whatever the
        // scale, since the scaled 50 cancels out. 98 is the middle of the 196-high canvas.
        cairo_translate(c->cr(), 85, 98 + kTankNodeTreads - kTankNodeScale * 50);
        cairo_scale(c->cr(), kTankNodeScale, kTankNodeScale);
        drawTank(c->cr(), type, p);
        frames.push_back({fname, c});
    };
    for (int i = 0; i < 4; ++i)
        frame(name + "-idle-" + std::to_string(i), {i / 4.0, (i % 2) ? -1.0 : 0.0, 0, 0});
    // The barrel eases back over all four frames, while the burst shows only in the first two.
    const double recoil[4] = {1, 0.7, 0.4, 0.15}, flash[4] = {1, 0.55, 0, 0};
    for (int i = 0; i < 4; ++i)
        frame(name + "-fire-" + std::to_string(i), {0, 0, recoil[i], flash[i]});
    // Must run before the atlas is written and the sprite keys are set, as both use these names
    // and have to match.
    for (auto& f : frames)
        f.name += ".png";
    writeAtlas(out, dir, base, frames);

    AnimBuilder a(dir + "/" + base + ".plist");
    a.node("Body", frames[0].name);
    // Four idle frames of 6 ticks plus four firing frames of 3 make 24 + 12 = 36. The ranges below
    // include both ends, so changing a step means changing these numbers too.
    a.duration(36);
    a.range("D1", 0, 23);
    a.range("D2", 24, 35);
    for (int i = 0; i < 4; ++i)
        a.sprite("Body", i * 6, frames[i].name);
    // Firing frames start at index 4 because they were added after the idle ones. Their keys fall
    // at 24, 27, 30 and 33, inside D2.
    for (int i = 0; i < 4; ++i)
        a.sprite("Body", 24 + i * 3, frames[4 + i].name);
    out.text(dir + "/" + base + ".csb", a.json());
}

} // namespace ag
