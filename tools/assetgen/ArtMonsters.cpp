// The twelve monsters (nine zombies, three bosses): a posable cartoon figure, walk and attack frames,
// atlases.
#include "AnimWriter.h"
#include "Art.h"
#include "Atlas.h"

#include <cmath>

namespace ag {
namespace {

// Draws every monster as one jointed cartoon figure and turns it into animation files. lookOf
// gives a type its colours, proportions and gear, a Pose names a moment of the walk or the attack,
// and drawMonster works out the joints from both and paints the parts from back to front. Figures
// face left, towards negative x, and stand on the origin, so callers move the context to the spot
// between the feet first. drawMonsterAtlas renders the walk frames and then the attack frames on
// canvases of one size, packs them, and writes an animation that refers to them by name;
// drawMonsterFigure draws a single walking figure for other pictures.
enum Hat { NoHat, Cone, Bucket, KnightHelm, Horns, Hood, Headband, HornHelm, Goggles };
enum Held { NoItem, Club, Bomb, Staff, Shield };

// The defaults are what a type gets when lookOf does not mention a field. skin, shirt and pants
// have none here, so every case has to set them.
struct Look {
    // height sets the scale of the whole body, and details shrink or grow by height / 110. bulk
    // widens the torso directly and the limbs by its square root. lean is the forward tilt in
    // degrees.
    double height = 110, bulk = 1, headSize = 1, lean = 6;
    Rgb skin, shirt, pants, shoes = hex(0x4a3a30);
    Hat hat = NoHat;
    Held held = NoItem;
    Rgb hatColor = hex(0xff8a1c);
    Rgb eye = hex(0xff3a2a);
    bool belly = false, bandage = false, armor = false, robe = false, wings = false, bigMouth = false;
    // Within the drawing this only suppresses the impact streaks of a close strike.
    bool ranged = false;
    bool brute = false; // bare chest, belt and tusks
};

// Types 1 to 11 have their own case. Any other number, not just 12, ends in the default and gets
// the robed figure with the staff.
Look lookOf(int type) {
    Look l;
    switch (type) {
    case 1:
        l.skin = hex(0x8fd05a);
        l.shirt = hex(0xc8843a);
        l.pants = hex(0x3a5fc0);
        break;
    case 2:
        l.skin = hex(0xa6bd86);
        l.shirt = hex(0xc0483a);
        l.pants = hex(0x5a4a3a);
        l.hat = Cone;
        break;
    case 3:
        l.skin = hex(0x7fbf9c);
        l.shirt = hex(0x7a52a0);
        l.pants = hex(0x3d3d55);
        l.hat = Bucket;
        l.hatColor = hex(0xaab4c0);
        break;
    case 4:
        l.height = 106;
        l.bulk = 1.6;
        l.skin = hex(0xbcc25e);
        l.shirt = hex(0x8a5a2a);
        l.pants = hex(0x6a4a2a);
        l.belly = true;
        l.lean = 2;
        break;
    case 5:
        l.height = 108;
        l.bulk = 0.85;
        l.skin = hex(0x9fdc88);
        l.shirt = hex(0xe04848);
        l.pants = hex(0xe04848);
        l.hat = Headband;
        l.hatColor = hex(0xffffff);
        l.lean = 16;
        break;
    case 6:
        l.skin = hex(0x6ec8d0);
        l.shirt = hex(0x2f6f6a);
        l.pants = hex(0x2a4a4a);
        l.hat = Hood;
        l.hatColor = hex(0x2f6f6a);
        l.bigMouth = true;
        l.ranged = true;
        l.lean = 14;
        l.eye = hex(0xd6ff3a);
        break;
    case 7:
        l.height = 92;
        l.bulk = 0.95;
        l.skin = hex(0xe8955a);
        l.shirt = hex(0x5a5a5a);
        l.pants = hex(0x3a3a3a);
        l.hat = Goggles;
        l.hatColor = hex(0x6a4a2a);
        l.held = Bomb;
        l.ranged = true;
        l.headSize = 1.15;
        break;
    case 8:
        l.height = 114;
        l.bulk = 1.25;
        l.skin = hex(0x8aa07a);
        l.shirt = hex(0x9aa6b8);
        l.pants = hex(0x6a7688);
        l.hat = KnightHelm;
        l.hatColor = hex(0xb6c0ce);
        l.armor = true;
        l.held = Shield;
        l.lean = 3;
        break;
    case 9:
        l.skin = hex(0xeadfbd);
        l.shirt = hex(0xe0d2aa);
        l.pants = hex(0xd8c89c);
        l.bandage = true;
        l.eye = hex(0xffd21a);
        l.lean = 4;
        break;
    case 10:
        l.height = 150;
        l.bulk = 1.55;
        l.skin = hex(0x5f9a3e);
        // The shirt has the colour of the skin, so torso and sleeves look bare; brute then adds
        // the chest lines and the belt.
        l.shirt = hex(0x5f9a3e);
        l.pants = hex(0x6a4a2a);
        l.hat = HornHelm;
        l.hatColor = hex(0x8a8f9a);
        l.held = Club;
        l.lean = 5;
        l.headSize = 1.05;
        l.brute = true;
        break;
    case 11:
        l.height = 152;
        l.bulk = 1.35;
        l.skin = hex(0xd0443c);
        l.shirt = hex(0x3a2030);
        l.pants = hex(0x2a1a24);
        l.hat = Horns;
        l.hatColor = hex(0xf4e2c0);
        l.wings = true;
        l.eye = hex(0xfff23a);
        l.lean = 6;
        break;
    default:
        l.height = 150;
        l.bulk = 1.3;
        // head() draws the skull face only for a robed figure whose skin has a red part above 0.8.
        // This one has 0xd8, or 216 / 255 = 0.85, so a darker skin would bring back the ordinary
        // face.
        l.skin = hex(0xd8d2c4);
        l.shirt = hex(0x6a3aa8);
        l.pants = hex(0x4a2a80);
        l.hat = Hood;
        l.hatColor = hex(0x5a2f94);
        l.robe = true;
        l.held = Staff;
        l.ranged = true;
        l.eye = hex(0x6aff5a);
        l.lean = 2;
        break;
    }
    return l;
}

// attack decides the mode: any value from 0 up means attacking, and the legs then hold a fixed
// stance. walk still moves the wings, the hem of the robe and the spark of the bomb in that mode.
struct Pose {
    double walk = 0;    // 0..1 through the walk cycle
    double attack = -1; // -1 walking, else 0..1 through the attack
};

// A leg from the hip swinging by `swing` radians; `lift` bends the knee. Returns nothing, draws it.
void leg(cairo_t* cr, const Look& l, double hx, double hy, double len, double swing, double lift, Rgb pants,
         double width) {
    // Angles are measured from straight down, and a positive swing carries the leg forward, to the
    // left. With a length of 35.2 and a swing of 0.45 the knee lies 7.7 px ahead of the hip and
    // 15.8 px below it.
    double kx = hx - std::sin(swing) * len / 2, ky = hy + std::cos(swing) * len / 2;
    // Taking lift away from the shin's angle folds the lower leg backward, so a lifted foot trails
    // behind the knee.
    double s2 = swing - lift;
    double fx = kx - std::sin(s2) * len / 2, fy = ky + std::cos(s2) * len / 2;
    limb(cr, hx, hy, kx, ky, width, pants);
    limb(cr, kx, ky, fx, fy, width * 0.9, l.robe ? pants : (l.bandage ? l.pants : mix(pants, l.skin, 0.0)));
    if (l.bandage) {
        // Wraps at 30 and 70 percent of the shin. They are computed from knee and foot and so
        // follow the bend.
        for (double t : {0.3, 0.7}) {
            cairo_move_to(cr, kx + (fx - kx) * t - width / 2, ky + (fy - ky) * t);
            cairo_line_to(cr, kx + (fx - kx) * t + width / 2, ky + (fy - ky) * t - 3);
            strokeLine(cr, darken(l.pants, 0.25), 2);
        }
    }
    // The shoe's centre lies 0.35 of the leg's width ahead of the ankle, which makes the toe point
    // the way the figure walks.
    ellipse(cr, fx - width * 0.35, fy - 1, width * 0.85, width * 0.45);
    fillOutline(cr, l.shoes, 3);
}

void arm(cairo_t* cr, const Look& l, double sx, double sy, double len, double angle, double width, Rgb sleeve,
         bool front) {
    // angle: radians, 0 points forward (-x), positive raises the arm.
    double ex = sx - std::cos(angle) * len * 0.5, ey = sy - std::sin(angle) * len * 0.5;
    // The forearm turns only 70 percent as far as the upper arm, so the elbow bends more the
    // higher the arm goes. drawMonster repeats this calculation to find the hand for the held
    // item, so both places must change together.
    double a2 = angle * 0.7;
    double hx = ex - std::cos(a2) * len * 0.5, hy = ey - std::sin(a2) * len * 0.5;
    // The rear arm is 15 percent darker in skin and sleeve, which sets it behind the body.
    Rgb skin = front ? l.skin : darken(l.skin, 0.15);
    limb(cr, sx, sy, ex, ey, width, front ? sleeve : darken(sleeve, 0.15));
    limb(cr, ex, ey, hx, hy, width * 0.85, l.bandage ? skin : skin);
    cairo_arc(cr, hx, hy, width * 0.62, 0, 2 * M_PI);
    fillOutline(cr, skin, 3);
    // Claw fingers.
    for (int i = -1; i <= 1; ++i) {
        // Three strokes run forward from the palm and spread slightly, from 0.3 to 0.38 of the
        // arm's width apart.
        cairo_move_to(cr, hx - width * 0.4, hy + i * width * 0.3);
        cairo_line_to(cr, hx - width * 0.95, hy + i * width * 0.38);
        strokeLine(cr, kInk, 3);
    }
}

void head(cairo_t* cr, const Look& l, double cx, double cy, double r, const Pose& p, double H) {
    // Of the four attack frames, at 0.125, 0.375, 0.625 and 0.875, the first keeps the mouth
    // closed and the other three show it open.
    bool mouthOpen = p.attack >= 0 && p.attack > 0.2 && p.attack < 0.9;
    if (l.hat == Hood) {
        // The hood is painted before the skull, so the face covers its middle and only a rim of
        // cloth remains around it.
        cairo_new_path(cr);
        cairo_arc(cr, cx + r * 0.15, cy - r * 0.05, r * 1.32, M_PI * 0.85, M_PI * 2.25);
        cairo_line_to(cr, cx + r * 1.2, cy + r * 1.15);
        cairo_line_to(cr, cx - r * 1.0, cy + r * 1.15);
        cairo_close_path(cr);
        fillOutline(cr, l.hatColor, 4);
    }
    if (l.hat == Horns || l.hat == HornHelm) {
        // The horns also go behind the skull, which hides their roots. s mirrors the curve to the
        // other side.
        for (int s : {-1, 1}) {
            double bx = cx + s * r * 0.6, by = cy - r * 0.7;
            cairo_new_path(cr);
            cairo_move_to(cr, bx - r * 0.25, by + r * 0.1);
            cairo_curve_to(cr, bx + s * r * 0.5, by - r * 0.2, bx + s * r * 0.7, by - r * 0.9,
                           bx + s * r * 0.2, by - r * 1.25);
            cairo_curve_to(cr, bx + s * r * 0.3, by - r * 0.7, bx + s * r * 0.1, by - r * 0.4, bx + r * 0.25,
                           by + r * 0.05);
            cairo_close_path(cr);
            // For Horns the hat colour is the colour of the horns. For HornHelm it belongs to the
            // metal cap drawn later, so the horns take a fixed cream.
            fillOutline(cr, l.hat == Horns ? l.hatColor : hex(0xf0e6d0), 3.5);
        }
    }
    // Skull.
    if (l.hat == KnightHelm) {
        // The closed helmet takes the place of the skull. A dark slit and a single dot in the eye
        // colour stand for the whole face.
        roundRect(cr, cx - r * 1.05, cy - r * 1.1, r * 2.1, r * 2.1, r * 0.8);
        fillOutline(cr, l.hatColor, 4);
        roundRect(cr, cx - r * 1.0, cy - r * 0.2, r * 1.3, r * 0.26, r * 0.1);
        fillFlat(cr, kInk);
        cairo_arc(cr, cx - r * 0.55, cy - r * 0.07, r * 0.12, 0, 2 * M_PI);
        fillFlat(cr, l.eye);
        gloss(cr, cx - r * 0.4, cy - r * 0.7, r * 0.35, r * 0.18, 0.5);
        // Plume.
        cairo_new_path(cr);
        // The plume starts at the crown and sweeps backward, to the right, away from the direction
        // of travel.
        cairo_move_to(cr, cx, cy - r * 1.05);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 2.0, cx + r * 1.7, cy - r * 1.5, cx + r * 1.9,
                       cy - r * 0.6);
        cairo_curve_to(cr, cx + r * 1.2, cy - r * 1.2, cx + r * 0.7, cy - r * 1.0, cx + r * 0.3,
                       cy - r * 0.9);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xe03a3a), 3);
        // Leaves before skull, eyes, mouth and the hat switch, all of which would otherwise be
        // painted over the helmet.
        return;
    }
    ellipse(cr, cx, cy, r * 1.0, r * 0.95);
    fillOutline(cr, l.skin, 4);
    if (l.bandage) {
        for (int i = 0; i < 4; ++i) {
            double y = cy - r * 0.7 + i * r * 0.42;
            cairo_move_to(cr, cx - r * 0.95, y + r * 0.1);
            cairo_line_to(cr, cx + r * 0.95, y - r * 0.12);
            strokeLine(cr, darken(l.skin, 0.22), 2.5);
        }
    }
    if (l.skin.r > 0.8 && l.robe) { // the necromancer's skull face: dark sockets
        ellipse(cr, cx - r * 0.5, cy - r * 0.05, r * 0.28, r * 0.3);
        fillFlat(cr, kInk);
        ellipse(cr, cx + r * 0.08, cy - r * 0.05, r * 0.24, r * 0.28);
        fillFlat(cr, kInk);
        // The glow goes down before the pupils, so that they stay sharp on top of it.
        glow(cr, cx - r * 0.5, cy - r * 0.05, r * 0.4, l.eye, 0.9);
        cairo_arc(cr, cx - r * 0.5, cy - r * 0.05, r * 0.1, 0, 2 * M_PI);
        fillFlat(cr, l.eye);
        cairo_arc(cr, cx + r * 0.08, cy - r * 0.05, r * 0.09, 0, 2 * M_PI);
        fillFlat(cr, l.eye);
        // All four tooth lines are collected in one path and stroked once after the loop.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, cx - r * 0.6 + i * r * 0.22, cy + r * 0.45);
            cairo_line_to(cr, cx - r * 0.6 + i * r * 0.22, cy + r * 0.7);
        }
        strokeLine(cr, kInk, 2.5);
    } else {
        // Eyes: one big and one small, both looking ahead (left).
        double ey = cy - r * 0.12;
        ellipse(cr, cx - r * 0.45, ey, r * 0.3, r * 0.33);
        fillOutline(cr, hex(0xfffbe6), 2.5);
        ellipse(cr, cx + r * 0.12, ey - r * 0.05, r * 0.22, r * 0.25);
        fillOutline(cr, hex(0xfffbe6), 2.5);
        cairo_arc(cr, cx - r * 0.55, ey + r * 0.03, r * 0.13, 0, 2 * M_PI);
        fillFlat(cr, l.eye);
        cairo_arc(cr, cx + r * 0.05, ey - r * 0.02, r * 0.1, 0, 2 * M_PI);
        fillFlat(cr, l.eye);
        cairo_arc(cr, cx - r * 0.55, ey + r * 0.03, r * 0.06, 0, 2 * M_PI);
        fillFlat(cr, kInk);
        // Heavy brow.
        cairo_move_to(cr, cx - r * 0.85, ey - r * 0.38);
        cairo_line_to(cr, cx - r * 0.1, ey - r * 0.28);
        strokeLine(cr, kInk, 3.5);
        // Mouth with teeth.
        double my = cy + r * 0.45, mw = r * (l.bigMouth ? 0.75 : 0.5);
        // Half the mouth's height: 0.18 of the head radius closed and 0.5 open, or 0.27 and 0.75
        // for a big mouth.
        double mh = (mouthOpen ? 0.5 : 0.18) * r * (l.bigMouth ? 1.5 : 1.0);
        ellipse(cr, cx - r * 0.35, my, mw, mh);
        fillOutline(cr, hex(0x5a1a22), 3);
        // The teeth hang from the upper lip. Their length depends on mh, so they grow as the mouth
        // opens, while their width stays at 6 px.
        for (int i = -1; i <= 1; ++i) {
            polygon(cr, {{cx - r * 0.35 + i * mw * 0.5 - 3, my - mh * 0.8},
                         {cx - r * 0.35 + i * mw * 0.5 + 3, my - mh * 0.8},
                         {cx - r * 0.35 + i * mw * 0.5, my - mh * 0.2}});
            fillFlat(cr, hex(0xfffbe6));
        }
        // A glowing blob in front of the lips, shown only while a big mouth is open, that is
        // during the attack.
        if (l.bigMouth && mouthOpen) {
            glow(cr, cx - r * 1.0, my, r * 0.8, hex(0x9aff3a), 0.8);
            ellipse(cr, cx - r * 1.0, my + r * 0.1, r * 0.32, r * 0.22);
            fillOutline(cr, hex(0xb6ff4a), 2.5);
        }
        if (l.brute) {
            // The tusks start near the middle of the mouth and point upward, and they are drawn
            // after the mouth to stand in front of it.
            for (double tx : {-0.6, -0.1}) {
                polygon(cr, {{cx + r * tx - 4, my - mh * 0.2},
                             {cx + r * tx + 4, my - mh * 0.2},
                             {cx + r * tx, my - r * 0.45}});
                fillOutline(cr, hex(0xfff6e0), 2);
            }
        }
        // A stitched scar.
        cairo_move_to(cr, cx + r * 0.25, cy - r * 0.72);
        cairo_line_to(cr, cx + r * 0.72, cy - r * 0.35);
        strokeLine(cr, darken(l.skin, 0.4), 2.5);
        for (int i = 0; i < 3; ++i) {
            // The stitches sit at 0.2, 0.5 and 0.8 of the scar. 0.47 and 0.37 are the differences
            // between its end points, so moving the scar means changing these too.
            double t = 0.2 + i * 0.3, x = cx + r * (0.25 + 0.47 * t), y = cy - r * (0.72 - 0.37 * t);
            cairo_move_to(cr, x - 3, y + 3);
            cairo_line_to(cr, x + 3, y - 3);
            strokeLine(cr, darken(l.skin, 0.4), 2);
        }
        // Only types 1 and 4 pass this test; the others wear something on the head or are
        // bandaged.
        if (l.hat == NoHat && !l.bandage) { // tufts of hair
            for (int i = 0; i < 3; ++i) {
                double hx = cx - r * 0.2 + i * r * 0.35;
                cairo_move_to(cr, hx, cy - r * 0.9);
                cairo_line_to(cr, hx + r * 0.15, cy - r * 1.3);
                strokeLine(cr, kInk, 3.5);
            }
        }
    }
    // Second pass for headgear, now in front of the skull. Hood and Horns were finished before the
    // skull and fall through to the default, whereas HornHelm still gets its cap here, over the
    // horns' roots.
    switch (l.hat) {
    case Cone: {
        Saved s(cr);
        cairo_translate(cr, cx + r * 0.1, cy - r * 0.7);
        // Tips the cone backward by about 14 degrees. Its points are given around the middle of
        // its base, so it turns about the spot where it sits on the head.
        cairo_rotate(cr, 0.25);
        polygon(cr, {{-r * 0.75, 0}, {r * 0.75, 0}, {r * 0.1, -r * 1.7}, {-r * 0.1, -r * 1.7}});
        fillOutline(cr, l.hatColor, 4);
        polygon(cr,
                {{-r * 0.5, -r * 0.55}, {r * 0.5, -r * 0.55}, {r * 0.38, -r * 0.85}, {-r * 0.38, -r * 0.85}});
        fillFlat(cr, {1, 1, 1}, 0.9);
        roundRect(cr, -r * 0.95, -r * 0.12, r * 1.9, r * 0.28, r * 0.1);
        fillOutline(cr, darken(l.hatColor, 0.1), 3.5);
        break;
    }
    case Bucket: {
        polygon(cr, {{cx - r * 1.05, cy - r * 0.25},
                     {cx + r * 1.05, cy - r * 0.25},
                     {cx + r * 0.8, cy - r * 1.35},
                     {cx - r * 0.8, cy - r * 1.35}});
        fillOutline(cr, l.hatColor, 4);
        cairo_move_to(cr, cx - r * 0.95, cy - r * 0.55);
        cairo_line_to(cr, cx + r * 0.95, cy - r * 0.55);
        strokeLine(cr, darken(l.hatColor, 0.3), 3);
        gloss(cr, cx - r * 0.45, cy - r * 1.0, r * 0.15, r * 0.3, 0.55);
        break;
    }
    case Headband: {
        // The same line is stroked twice, in ink at 0.36 of the radius and in colour at 0.22,
        // which leaves an outline of 0.07 along each edge.
        cairo_move_to(cr, cx - r * 0.98, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.98, cy - r * 0.5);
        strokeLine(cr, kInk, r * 0.36);
        cairo_move_to(cr, cx - r * 0.98, cy - r * 0.5);
        cairo_line_to(cr, cx + r * 0.98, cy - r * 0.5);
        strokeLine(cr, l.hatColor, r * 0.22);
        polygon(cr,
                {{cx + r * 0.9, cy - r * 0.55}, {cx + r * 1.6, cy - r * 0.8}, {cx + r * 1.5, cy - r * 0.35}});
        fillOutline(cr, l.hatColor, 2.5);
        break;
    }
    case Goggles: {
        cairo_move_to(cr, cx - r, cy - r * 0.55);
        cairo_line_to(cr, cx + r, cy - r * 0.45);
        strokeLine(cr, l.hatColor, r * 0.22);
        for (double gx : {-0.45, 0.15}) {
            cairo_arc(cr, cx + r * gx, cy - r * 0.55, r * 0.27, 0, 2 * M_PI);
            fillOutline2(cr, hex(0xc8f4ff), hex(0x5ab0d0), 3);
        }
        break;
    }
    case HornHelm: {
        cairo_new_path(cr);
        // The arc covers the upper half only, and closing the path draws the straight rim across
        // the forehead.
        cairo_arc(cr, cx, cy - r * 0.2, r * 1.05, M_PI * 1.02, M_PI * 1.98);
        cairo_close_path(cr);
        fillOutline(cr, l.hatColor, 4);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, cx - r * 0.6 + i * r * 0.6, cy - r * 0.4, r * 0.08, 0, 2 * M_PI);
            fillFlat(cr, hex(0xdfe4ea));
        }
        break;
    }
    default:
        break;
    }
    (void)H;
}

// hx and hy are the hand, and raise is 0 while walking, up to 1 in the wind-up and down to -0.6 in
// the strike. Sizes are multiplied by k, so an item grows with its owner: at a height of 150 k is
// about 1.36.
void heldItem(cairo_t* cr, const Look& l, double hx, double hy, double H, double raise, const Pose& p) {
    double k = H / 110;
    switch (l.held) {
    case Club: {
        Saved s(cr);
        cairo_translate(cr, hx, hy);
        // Held down in front while walking, swung up over the head, then down ahead in the strike.
        cairo_rotate(cr, raise >= 0 ? 2.54 + raise * 2.57 : 2.54 + raise * 0.55);
        roundRect(cr, -6 * k, -4 * k, 62 * k, 12 * k, 6 * k);
        fillOutline(cr, hex(0x8a5a2a), 4);
        cairo_new_path(cr);
        ellipse(cr, 58 * k, 2 * k, 20 * k, 15 * k);
        fillOutline(cr, hex(0x9a6a3a), 4);
        // Five spikes 1.25 rad apart come to 6.25, close enough to a full turn to look evenly
        // spread.
        for (int i = 0; i < 5; ++i) {
            double a = i * 1.25;
            polygon(cr, {{58 * k + 16 * k * std::cos(a), 2 * k + 12 * k * std::sin(a)},
                         {58 * k + 26 * k * std::cos(a + 0.15), 2 * k + 21 * k * std::sin(a + 0.15)},
                         {58 * k + 16 * k * std::cos(a + 0.35), 2 * k + 12 * k * std::sin(a + 0.35)}});
            fillOutline(cr, hex(0xe8e8f0), 2);
        }
        break;
    }
    case Bomb: {
        double bx = hx - 8 * k, by = hy - 6 * k;
        cairo_arc(cr, bx, by, 14 * k, 0, 2 * M_PI);
        fillOutline2(cr, hex(0x5a5a6a), hex(0x17171f), 3.5);
        gloss(cr, bx - 5 * k, by - 5 * k, 4 * k, 3 * k, 0.6);
        cairo_move_to(cr, bx + 6 * k, by - 11 * k);
        cairo_curve_to(cr, bx + 10 * k, by - 20 * k, bx + 4 * k, by - 24 * k, bx + 9 * k, by - 28 * k);
        strokeLine(cr, hex(0xc8a060), 3);
        // The spark's size runs between 0.2 and 1 with the walk phase, so it flickers from frame
        // to frame. With walk at 0, as in the attack frames, it stays at 0.6.
        double spark = 0.6 + 0.4 * std::sin(p.walk * 12);
        glow(cr, bx + 9 * k, by - 28 * k, 10 * k * spark + 4, hex(0xffd23a), 0.9);
        star(cr, bx + 9 * k, by - 28 * k, 7 * k, 3 * k, 6);
        fillFlat(cr, hex(0xfff6a0));
        break;
    }
    case Staff: {
        // raise lifts only the upper end; the lower end stays 40 k below the hand. The orb, its
        // glow and the claw are all placed from top and move with it.
        double top = hy - 60 * k - raise * 20 * k;
        cairo_move_to(cr, hx, hy + 40 * k);
        cairo_line_to(cr, hx, top);
        strokeLine(cr, kInk, 9 * k);
        cairo_move_to(cr, hx, hy + 40 * k);
        cairo_line_to(cr, hx, top);
        strokeLine(cr, hex(0x6a4a2a), 5 * k);
        glow(cr, hx, top - 8 * k, 26 * k * (1 + raise), hex(0x7aff5a), 0.8);
        cairo_arc(cr, hx, top - 8 * k, 10 * k, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xeaffd0), hex(0x3ac83a), 3);
        // Claw holding the orb.
        for (int s : {-1, 1}) {
            cairo_move_to(cr, hx, top);
            cairo_curve_to(cr, hx + s * 12 * k, top - 2 * k, hx + s * 12 * k, top - 14 * k, hx + s * 5 * k,
                           top - 20 * k);
            strokeLine(cr, kInk, 3.5);
        }
        break;
    }
    case Shield: {
        Saved s(cr);
        cairo_translate(cr, hx + 4 * k, hy + 6 * k);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -28 * k);
        cairo_curve_to(cr, 14 * k, -24 * k, 18 * k, -22 * k, 20 * k, -22 * k);
        cairo_curve_to(cr, 20 * k, 8 * k, 10 * k, 22 * k, 0, 30 * k);
        cairo_curve_to(cr, -10 * k, 22 * k, -20 * k, 8 * k, -20 * k, -22 * k);
        cairo_curve_to(cr, -18 * k, -22 * k, -14 * k, -24 * k, 0, -28 * k);
        fillOutline2(cr, hex(0xd84040), hex(0x8a1a1a), 4);
        cairo_move_to(cr, 0, -22 * k);
        cairo_line_to(cr, 0, 24 * k);
        cairo_move_to(cr, -14 * k, -4 * k);
        cairo_line_to(cr, 14 * k, -4 * k);
        strokeLine(cr, hex(0xffd23a), 5 * k);
        break;
    }
    default:
        break;
    }
}

// The joints are computed from the hips up, then the parts are painted in the order shadow, wings,
// rear arm, rear leg, torso, front leg, head, front arm and item. That order replaces any depth
// test, so moving a call changes what hides what.
void drawMonster(cairo_t* cr, int type, const Pose& p) {
    const Look l = lookOf(type);
    const double H = l.height, k = H / 110;
    const double cyc = p.walk * 2 * M_PI;
    const bool attacking = p.attack >= 0;
    // Attack curve: wind up (raise), then strike (negative raise), then settle.
    double raise = 0, lunge = 0;
    if (attacking) {
        double u = p.attack;
        // raise climbs from 0 to 1 until u = 0.4, falls to -0.6 at 0.7 and returns to 0 at the
        // end. The four atlas frames see about 0.31, 0.94, -0.2 and -0.25.
        raise = u < 0.4 ? u / 0.4 : (u < 0.7 ? 1 - (u - 0.4) / 0.3 * 1.6 : -0.6 + (u - 0.7) / 0.3 * 0.6);
        // A small step back while winding up, then a push forward, then the return. The same four
        // frames give -1, -3, 5.8 and 3.75 units; positive means forward, because the body is
        // moved by -lunge.
        lunge = u < 0.4 ? -u * 8 : (u < 0.7 ? (u - 0.4) / 0.3 * 12 - 3.2 : 9 * (1 - (u - 0.7) / 0.3));
    }
    // While walking the legs swing up to 0.45 rad, about 26 degrees, either way. In the attack
    // they stand still, 0.12 rad to each side.
    double swing = attacking ? 0.12 : std::sin(cyc) * 0.45;
    // Spread legs reach less far down, so the hip sinks with the swing to keep the feet near the
    // ground. At a height of 110 it lies at -37.2 with the legs together and at about -34.9 at
    // full swing.
    const double legLen = H * 0.32, hipY = -legLen * std::cos(std::abs(swing) * 0.8) - 2;
    const double bob = attacking ? 0 : -std::abs(std::sin(cyc)) * 2.5 * k;

    // Ground shadow.
    ellipse(cr, 0, 0, H * 0.32 * std::max(1.0, l.bulk * 0.8), H * 0.06);
    fillFlat(cr, {0, 0, 0}, 0.28);

    // The shadow is already painted, so only the body moves with the bob and the lunge while the
    // shadow stays on the ground.
    Saved s(cr);
    cairo_translate(cr, -lunge * k, bob);
    // The attack adds to the usual tilt: nothing at raise 1 and 9.6 degrees at raise -0.6, so the
    // body is thrown forward with the strike.
    const double lean = (l.lean + (attacking ? raise * -6 + 6 : 0)) * M_PI / 180;
    const double shoulderY = hipY - H * 0.3, torsoW = H * 0.36 * l.bulk;
    // Shoulders move ahead of the hips by the sine of the tilt. At 6 degrees and a height of 110
    // that is about 3.5 px to the left.
    const double leanX = -std::sin(lean) * (hipY - shoulderY);
    const double shX = leanX, headR = H * 0.19 * l.headSize;
    // The head's centre is only 0.8 of its radius above the shoulders, so its lower edge overlaps
    // the torso and no neck has to be drawn.
    const double headX = shX - headR * 0.3 - std::sin(lean) * headR, headY = shoulderY - headR * 0.8;

    if (l.wings) {
        for (int i = 0; i < 2; ++i) {
            // Both wings beat once per walk cycle, which lets the loop close. The second is
            // slightly out of phase, turned further and darker.
            double flap = std::sin(cyc + i) * 0.15;
            Saved w(cr);
            cairo_translate(cr, shX + torsoW * 0.2, shoulderY + 8 * k);
            cairo_rotate(cr, -0.4 + flap - i * 0.25);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 20 * k, -40 * k, 60 * k, -50 * k, 78 * k, -30 * k);
            cairo_line_to(cr, 62 * k, -12 * k);
            cairo_line_to(cr, 56 * k, 4 * k);
            cairo_line_to(cr, 40 * k, 0);
            cairo_line_to(cr, 30 * k, 14 * k);
            cairo_close_path(cr);
            fillOutline(cr, i ? darken(hex(0x6a2030), 0.2) : hex(0x6a2030), 4);
        }
    }

    // The square root tempers the effect of bulk: a bulk of 1.6 makes the torso 1.6 times as wide
    // but the arm only about 1.26 times.
    const double armLen = H * 0.36, armW = H * 0.11 * std::sqrt(l.bulk);
    // The front arm adds this value and the rear arm subtracts it, so the two swing against each
    // other.
    const double sway = attacking ? 0 : std::sin(cyc + 1) * 0.1;
    // Back arm and back leg.
    arm(cr, l, shX + torsoW * 0.15, shoulderY + 6 * k, armLen, 0.15 - sway, armW, l.shirt, false);
    // The robe reaches to the ground and hides the legs, so robed figures have none. The rear leg
    // gets the opposite swing and a lift half a cycle later, and the maximum with 0 bends each
    // knee during only half of the cycle.
    if (!l.robe)
        leg(cr, l, torsoW * 0.1, hipY, legLen, -swing,
            attacking ? 0 : std::max(0.0, std::sin(cyc + M_PI)) * 0.6, darken(l.pants, 0.15),
            H * 0.13 * std::sqrt(l.bulk));

    // Torso.
    if (l.robe) {
        // Only the hem moves by this amount. The shoulders stay fixed, which makes the cloth
        // appear to swing from them.
        double sw = std::sin(cyc) * 4 * k;
        cairo_new_path(cr);
        cairo_move_to(cr, shX - torsoW * 0.5, shoulderY);
        cairo_line_to(cr, shX + torsoW * 0.5, shoulderY);
        cairo_line_to(cr, torsoW * 0.85 + sw, -3);
        // The torn hem zigzags between -12 k and -3 as it runs from right to left, from 0.64 to
        // -1.04 torso widths.
        for (int i = 0; i < 5; ++i)
            cairo_line_to(cr, torsoW * (0.85 - 0.42 * (i + 0.5)) + sw, i % 2 ? -3 : -12 * k);
        cairo_line_to(cr, -torsoW * 0.95 + sw, -3);
        cairo_close_path(cr);
        fillOutline(cr, l.shirt, 4);
        cairo_move_to(cr, shX - torsoW * 0.1, shoulderY + 4);
        cairo_line_to(cr, -torsoW * 0.1 + sw, -8);
        strokeLine(cr, hex(0xf2c14a), 4);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, shX - torsoW * 0.5, shoulderY);
        cairo_line_to(cr, shX + torsoW * 0.5, shoulderY);
        cairo_line_to(cr, torsoW * 0.48, hipY + 6);
        // Four points at 0.36, 0.12, -0.12 and -0.36 torso widths alternate between a long and a
        // short tatter.
        for (int i = 0; i < 4; ++i)
            cairo_line_to(cr, torsoW * (0.48 - 0.24 * (i + 0.5)), hipY + (i % 2 ? 6 : 14) * k);
        cairo_line_to(cr, -torsoW * 0.5, hipY + 6);
        cairo_close_path(cr);
        fillOutline(cr, l.shirt, 4);
        if (l.brute) {
            double my = (shoulderY + hipY) / 2;
            for (int sd : {-1, 1}) {
                // With y growing downward, the angles from 0.2 to just under pi trace the lower
                // half of a circle, which draws the underside of the chest muscle.
                cairo_arc(cr, shX * 0.7 + sd * torsoW * 0.2, my - 10 * k, torsoW * 0.18, 0.2, M_PI - 0.2);
                strokeLine(cr, darken(l.skin, 0.35), 3);
            }
            roundRect(cr, -torsoW * 0.52, hipY - 6 * k, torsoW * 1.04, 12 * k, 4 * k);
            fillOutline(cr, hex(0x5a3a1a), 3);
            roundRect(cr, -6 * k, hipY - 7 * k, 12 * k, 14 * k, 3 * k);
            fillOutline(cr, hex(0xd8b04a), 2.5);
        }
        // The belly lies over the shirt and is pushed forward. The straps come after it because
        // they run across it.
        if (l.belly) {
            ellipse(cr, shX * 0.5 - torsoW * 0.22, (shoulderY + hipY) / 2 + 8 * k, torsoW * 0.45, H * 0.17);
            fillOutline(cr, l.skin, 4);
            cairo_arc(cr, shX * 0.5 - torsoW * 0.3, (shoulderY + hipY) / 2 + 12 * k, 2.5, 0, 2 * M_PI);
            fillFlat(cr, kInk);
            // Overall straps.
            cairo_move_to(cr, shX - torsoW * 0.3, shoulderY + 2);
            cairo_line_to(cr, -torsoW * 0.2, hipY);
            cairo_move_to(cr, shX + torsoW * 0.3, shoulderY + 2);
            cairo_line_to(cr, torsoW * 0.3, hipY);
            strokeLine(cr, hex(0x4a6aa0), 6 * k);
        }
        if (l.armor) {
            roundRect(cr, shX - torsoW * 0.46, shoulderY + 4, torsoW * 0.92, (hipY - shoulderY) * 0.75,
                      10 * k);
            fillOutline2(cr, hex(0xe6ecf4), hex(0x7a8698), 4);
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, shX - torsoW * 0.3 + i * torsoW * 0.3, shoulderY + 10 * k, 2.5 * k, 0,
                          2 * M_PI);
                fillFlat(cr, hex(0x4a5262));
            }
        }
        if (l.bandage) {
            for (int i = 0; i < 5; ++i) {
                // The wraps divide the torso into five equal steps, and each slopes up towards the
                // back.
                double y = shoulderY + 6 + i * (hipY - shoulderY) / 5;
                cairo_move_to(cr, shX - torsoW * 0.48, y + 4);
                cairo_line_to(cr, torsoW * 0.48, y - 3);
                strokeLine(cr, darken(l.shirt, 0.25), 2.5);
            }
        }
        // This detail and the stripe below depend on the type number and not on Look, so
        // renumbering the monsters would hand them to others.
        if (type == 1 || type == 2) { // torn patches
            polygon(cr, {{shX - torsoW * 0.1, shoulderY + 14 * k},
                         {shX + torsoW * 0.2, shoulderY + 18 * k},
                         {shX + torsoW * 0.05, shoulderY + 28 * k}});
            fillFlat(cr, darken(l.shirt, 0.3));
        }
        if (type == 5) { // tracksuit stripe
            cairo_move_to(cr, shX + torsoW * 0.05, shoulderY + 2);
            cairo_line_to(cr, torsoW * 0.05, hipY + 4);
            strokeLine(cr, {1, 1, 1}, 4 * k);
        }
    }
    // Front leg.
    if (!l.robe)
        leg(cr, l, -torsoW * 0.1, hipY, legLen, swing, attacking ? 0 : std::max(0.0, std::sin(cyc)) * 0.6,
            l.pants, H * 0.13 * std::sqrt(l.bulk));

    // Comes after the torso, whose upper edge it has to cover.
    head(cr, l, headX, headY, headR, p, H);

    // Front arm: reaching ahead while walking, raised and swung down when attacking.
    double fa =
        attacking ? (l.held == Staff || l.held == Bomb ? 0.3 + raise * 1.2 : raise * 1.3) : 0.05 + sway;
    // The hand is worked out here because the item may have to be drawn before the arm. Staff and
    // bomb carriers hold the arm 0.3 rad up and swing it less, reaching 1.5 rad at raise 1, while
    // the others go from 1.3 down to -0.78.
    double sx = shX - torsoW * 0.25, sy = shoulderY + 7 * k;
    // The same halves and the same 0.7 for the forearm as in arm(); if they differ, the item
    // floats beside the hand.
    double ex = sx - std::cos(fa) * armLen * 0.5, ey = sy - std::sin(fa) * armLen * 0.5;
    double hx = ex - std::cos(fa * 0.7) * armLen * 0.5, hy = ey - std::sin(fa * 0.7) * armLen * 0.5;
    // The staff is drawn first so that the fist closes around it. Its raise is cut off at 0, since
    // a negative value would lower the orb and shrink its glow during the strike.
    if (l.held == Staff) heldItem(cr, l, hx, hy, H, attacking ? std::max(0.0, raise) : 0, p);
    arm(cr, l, sx, sy, armLen, fa, armW, l.shirt, true);
    // Club, bomb and shield go over the hand, and the club needs the negative part of raise for
    // its downward blow.
    if (l.held != Staff) heldItem(cr, l, hx, hy, H, attacking ? raise : 0, p);
    // Of the four attack frames only the one at 0.625 falls into this window.
    if (attacking && p.attack > 0.45 && p.attack < 0.75 && !l.ranged) {
        // Impact streaks in front of the strike.
        for (int i = 0; i < 3; ++i) {
            double a = -0.5 + i * 0.5;
            cairo_move_to(cr, hx - 14 * k * std::cos(a), hy + 14 * k * std::sin(a));
            cairo_line_to(cr, hx - 28 * k * std::cos(a), hy + 28 * k * std::sin(a));
            strokeLine(cr, hex(0xfff2a0), 4 * k);
        }
    }
}

} // namespace

// The -1 selects the walking pose. Nothing is written here, so the caller chooses place and scale
// on its own context.
void drawMonsterFigure(cairo_t* cr, int type, double walk) {
    drawMonster(cr, type, {walk, -1});
}

void drawMonsterAtlas(Output& out, int type) {
    // Types 1 to 9 become enemy1 to enemy9 and types 10 to 12 boss1 to boss3. The base name is the
    // bare number, so type 1 and type 10 both use 1 and only their directories keep them apart.
    const bool boss = type >= 10;
    const int n = boss ? type - 9 : type;
    const std::string name = (boss ? "boss" : "enemy") + std::to_string(n);
    const std::string dir = "csb/" + name, base = std::to_string(n);
    const Look l = lookOf(type);
    // Wide figures get a wider canvas, and the club needs extra room for its swing. Type 1 comes
    // to 132 + 30 = 162 px and type 10 to 223 + 110 = 333.
    const int W =
        static_cast<int>(l.height * 1.2 * std::max(1.0, l.bulk * 0.8)) + (l.held == Club ? 110 : 30);
    const int Hc = static_cast<int>(l.height * 1.5) + 24;
    // 12 px remain under the feet for the lower half of the shadow, which is at most about 9 px
    // for the tallest type.
    const double footY = Hc - 12;

    std::vector<Frame> frames;
    auto frame = [&](const std::string& fname, const Pose& p) {
        auto c = std::make_shared<Canvas>(W, Hc);
        // Every frame has the same size and the same ground point, so exchanging one for another
        // does not make the figure jump.
        cairo_translate(c->cr(), W / 2.0, footY);
        drawMonster(c->cr(), type, p);
        frames.push_back({fname + ".png", c});
    };
    const int walkFrames = 8, attackFrames = 4;
    // The walk is sampled at i / 8 and stops at 0.875, because 1 would repeat the first frame. The
    // attack is sampled in the middle of each quarter, which avoids its two ends, where the arm is
    // at rest. Walk frames must come first, since the keys below find the attack frames at
    // walkFrames + i.
    for (int i = 0; i < walkFrames; ++i)
        frame(name + "-walk-" + std::to_string(i), {i / double(walkFrames), -1});
    for (int i = 0; i < attackFrames; ++i)
        frame(name + "-attack-" + std::to_string(i), {0, (i + 0.5) / attackFrames});
    writeAtlas(out, dir, base, frames);

    // Feet ~55 px below the node origin: the frame centre sits above it accordingly.
    const double bodyY = -55 + (footY - Hc / 2.0);
    AnimBuilder a(dir + "/" + base + ".plist");
    // For type 1 the canvas is 189 px high with the feet at 177, which gives -55 + (177 - 94.5) =
    // 27.5. Taller canvases shift the node further, so the feet of all types end up at the same
    // height.
    a.node("Body", frames[0].name, 0, bodyY);
    // Bosses hold each walk picture for 7 ticks instead of 6 and so stride more slowly; the attack
    // has the same pace for all.
    const int walkStep = boss ? 7 : 6, attackStep = 4;
    const int walkLen = walkFrames * walkStep;
    a.duration(walkLen + attackFrames * attackStep);
    // Both ends of a range are included, hence the - 1. Ordinary monsters get 0 to 47 for D1 and
    // 48 to 63 for D2, bosses 0 to 55 and 56 to 71.
    a.range("D1", 0, walkLen - 1);
    a.range("D2", walkLen, walkLen + attackFrames * attackStep - 1);
    // Each key stands at the first tick of its step, and the names are taken from frames, so they
    // match the pictures in the atlas.
    for (int i = 0; i < walkFrames; ++i)
        a.sprite("Body", i * walkStep, frames[i].name);
    for (int i = 0; i < attackFrames; ++i)
        a.sprite("Body", walkLen + i * attackStep, frames[walkFrames + i].name);
    out.text(dir + "/" + base + ".csb", a.json());
}

} // namespace ag
