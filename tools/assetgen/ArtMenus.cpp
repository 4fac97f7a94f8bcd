// Menu pictures: main menu, help, opening picture, loading screen, tank factory, pass selection, recommend
// screen.
#include "Art.h"

#include <tuple>
#include <utility>
#include <vector>

#include <cmath>

namespace ag {
namespace {

// Paints the menu screens and their loose parts, each on a canvas of its own that is handed to the
// output under the game's file name. Layout positions are often given in the game's coordinates,
// where y grows upward on a 720 px high screen, and are flipped here to cairo's downward y. The
// full-screen pictures are built from back to front: backdrop, panels, banners, then words from
// the shared word list. Places where the game later writes numbers or stands icons are left free,
// so the position tables must agree with the game. Random details come from generators seeded with
// a fixed name per screen.
double Y(double y) {
    return 720 - y;
}

// Sky, hills and a castle on a hill: the backdrop of the menu screens.
void backdrop(cairo_t* cr, Rgb skyTop, Rgb skyBottom, Rgb hill, bool night, Rng& rng, double castleX = 640,
              double castleScale = 1) {
    // The context takes its own reference to the pattern when it becomes the source, so the
    // pattern can be released right after painting.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 720);
    cairo_pattern_add_color_stop_rgb(sky, 0, skyTop.r, skyTop.g, skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, skyBottom.r, skyBottom.g, skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    if (night) {
        // Night and day take different numbers of random values, so the hills and ripples further
        // down also change when a screen switches between them.
        for (int i = 0; i < 120; ++i) {
            cairo_arc(cr, rng.uniform(0, 1280), rng.uniform(0, 450), rng.uniform(0.8, 2.2), 0, 2 * M_PI);
            fillFlat(cr, {1, 1, 0.9}, rng.uniform(0.4, 1));
        }
        glow(cr, 1050, 150, 130, hex(0xdfe8ff), 0.35);
        cairo_arc(cr, 1050, 150, 50, 0, 2 * M_PI);
        fillOutline2(cr, hex(0xffffff), hex(0xdfe2f0), 4, hex(0x1a2450));
    } else {
        for (int i = 0; i < 5; ++i) {
            double cx = 120 + i * 260 + rng.uniform(-40, 40), cy = rng.uniform(60, 200);
            for (int j = 0; j < 4; ++j) {
                // Starting a sub-path stops cairo from linking one circle to the next with a line.
                // The four circles are filled together, because separate fills at 0.85 would show
                // brighter patches where they overlap.
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + j * 30 - 45, cy - (j % 2) * 16, 28 + (j % 2) * 10, 0, 2 * M_PI);
            }
            setColor(cr, {1, 1, 1}, 0.85);
            cairo_fill(cr);
        }
    }
    // The ridge has a point every 80 px at a height between y 350 and 490 (420, plus or minus 50
    // from the sine and 20 at random), then the path runs down to the bottom edge to close.
    cairo_move_to(cr, 0, 720);
    for (int x = 0; x <= 1280; x += 80)
        cairo_line_to(cr, x, 420 + 50 * std::sin(x * 0.009 + 2) + rng.uniform(-20, 20));
    cairo_line_to(cr, 1280, 720);
    cairo_close_path(cr);
    fillOutline2(cr, lighten(hill, 0.25), lighten(hill, 0.05), 0);
    // Castle.
    {
        Saved s(cr);
        // The castle is drawn around its ground line, with negative y going up, so scaling it
        // keeps its foot at y 470 while the height changes.
        cairo_translate(cr, castleX, 470);
        cairo_scale(cr, castleScale, castleScale);
        Rgb stone = night ? hex(0x6a6e8a) : hex(0xc8bca0);
        for (int side : {-1, 1}) {
            roundRect(cr, side * 150 - 40, -190, 80, 200, 6);
            fillOutline2(cr, lighten(stone, 0.1), darken(stone, 0.2), 5);
            polygon(cr, {{side * 150 - 50.0, -190}, {side * 150 + 50.0, -190}, {side * 150.0, -270}});
            fillOutline2(cr, hex(0xe8544a), hex(0xa02a2a), 5);
            roundRect(cr, side * 150 - 12, -140, 24, 36, 12);
            fillFlat(cr, night ? hex(0xffd070) : hex(0x3a3048));
        }
        roundRect(cr, -120, -130, 240, 140, 6);
        fillOutline2(cr, lighten(stone, 0.15), darken(stone, 0.15), 5);
        for (int i = 0; i < 6; ++i) {
            // The two middle battlements, x -36 to 33, disappear behind the keep, which is painted
            // later and spans -50 to 50.
            roundRect(cr, -118 + i * 41, -150, 28, 24, 3);
            fillOutline(cr, stone, 4);
        }
        roundRect(cr, -34, -70, 68, 80, 34);
        fillOutline2(cr, hex(0x5a3a2a), hex(0x2a1a12), 5);
        roundRect(cr, -50, -250, 100, 130, 6);
        fillOutline2(cr, lighten(stone, 0.05), darken(stone, 0.2), 5);
        polygon(cr, {{-62, -250}, {62, -250}, {0, -340}});
        fillOutline2(cr, hex(0x5a7ae0), hex(0x2a4aa0), 5);
        cairo_move_to(cr, 0, -340);
        cairo_line_to(cr, 0, -380);
        strokeLine(cr, kInk, 4);
        polygon(cr, {{0, -380}, {36, -370}, {0, -358}});
        fillOutline(cr, hex(0xffd23a), 3);
    }
    // Moat in front of the castle.
    cairo_move_to(cr, 0, 560);
    cairo_curve_to(cr, 400, 530, 880, 530, 1280, 560);
    cairo_line_to(cr, 1280, 720);
    cairo_line_to(cr, 0, 720);
    cairo_close_path(cr);
    fillOutline2(cr, night ? hex(0x2a4a8a) : hex(0x5ab8e8), night ? hex(0x14224a) : hex(0x2a70b8), 0);
    // Ripples may fall as low as y 700, but the near bank, painted next with its edge between
    // about y 625 and 640, covers the lower ones. Drawn after the bank they would lie on the
    // grass.
    for (int i = 0; i < 12; ++i) {
        double x = rng.uniform(20, 1260), y = rng.uniform(570, 700);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 40, y);
        strokeLine(cr, {1, 1, 1}, 3, 0.4);
    }
    cairo_move_to(cr, 0, 640);
    cairo_curve_to(cr, 400, 620, 880, 620, 1280, 640);
    cairo_line_to(cr, 1280, 720);
    cairo_line_to(cr, 0, 720);
    cairo_close_path(cr);
    fillOutline2(cr, darken(hill, 0.05), darken(hill, 0.35), 0);
}

void diamondPill(cairo_t* cr) {
    // Behind the diamond icon at (1050, 680) and the count at (1170, 670).
    roundRect(cr, 1016, Y(706), 256, 52, 26);
    fillOutline2(cr, hex(0x2a2440), hex(0x120e20), 4);
}

void title(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    drawText(cr, text, cx, cy, titleText(size));
}

// Writes the menu background, the button plate, its three captions, the two arrows and the help
// sheet. Plate and captions are separate pictures, so the game can combine one plate with
// different words.
void mainMenu(Output& out) {
    const ArtWords& w = out.words();
    Rng rng("mainlayer");
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        backdrop(cr, hex(0x4aa8ea), hex(0xd8f2ff), hex(0x5aa83a), false, rng, 640, 0.95);
        // Tanks guarding the left, zombies coming from the right.
        for (int i = 0; i < 3; ++i) {
            Saved s(cr);
            cairo_translate(cr, 150 + i * 115, 590 - (i % 2) * 20);
            cairo_scale(cr, 1.1, 1.1);
            drawTank(cr, i, {});
        }
        for (int i = 0; i < 3; ++i) {
            Saved s(cr);
            cairo_translate(cr, 930 + i * 120, 640 - (i % 2) * 16);
            // The monster numbers come out as 1, 10 and 5 for the three places.
            drawMonsterFigure(cr, i == 1 ? 10 : 1 + i * 2, 0.25 * i);
        }
        title(cr, w.title, 640, 110, 96);
        TextStyle sub = titleText(30, hex(0xffffff), hex(0xdfefff));
        sub.outlineWidth = 4;
        // The subtitle copies the style and switches the copy to the Latin face, leaving sub
        // itself as it was.
        drawText(cr, w.subtitle, 640, 190, [&] {
            TextStyle t = sub;
            t.face = Face::Latin;
            return t;
        }());
        diamondPill(cr);
        out.jpg("mainlayer/bg_0.jpg", c, 90);
    }
    {
        // Narrow enough that the arrows at +-160 stand clear of it.
        Canvas c(260, 96);
        cairo_t* cr = c.cr();
        roundRect(cr, 8, 12, 248, 80, 38);
        fillFlat(cr, {0, 0, 0}, 0.35);
        // The plate with its outline ends 126.5 px right of the picture's centre. An arrow 60 px
        // wide at +160 starts at about 127.9 with its own outline, so there is little more than 1
        // px to spare when either is resized.
        roundRect(cr, 6, 6, 248, 80, 38);
        fillOutline2(cr, hex(0xffb12b), hex(0xc85a10), 5);
        roundRect(cr, 17, 16, 226, 60, 28);
        fillOutline2(cr, hex(0x8a3a1a), hex(0x5a2010), 3);
        out.png("mainlayer/button.png", c);
    }
    for (int i = 0; i < 3; ++i) {
        Canvas c(230, 64);
        WordBox box(c.cr(), 0, 0, 230, 64);
        // The captions shrink to 222 px, which keeps them inside the 226 px inner field of the
        // button plate.
        drawTextFit(c.cr(), w.menuItems[i], 115, 32, 222, titleText(42));
        out.png("mainlayer/text-" + std::to_string(i) + ".png", c);
    }
    for (int i = 1; i <= 2; ++i) {
        Canvas c(70, 80);
        drawArrow(c.cr(), 35, 40, 60, 66, i == 1 ? -1 : 1, hex(0xffc83a));
        out.png("mainlayer/arrow-" + std::to_string(i) + ".png", c);
    }
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, 1280, 720);
        // A see-through black over the whole screen dims what the game shows behind the help
        // sheet. That needs transparency, hence a PNG where the other full screens are JPG.
        fillFlat(cr, {0, 0, 0}, 0.55);
        const PixelBox paper = drawPanel(cr, 110, 50, 1060, 630);
        drawBanner(cr, 640, 88, 420, 82, w.helpTitle, hex(0x3a6ad0));
        struct Line {
            double y;
            uint32_t color;
            double size;
        };
        // One row per help line: height, colour and size. The loop below runs over the word list,
        // so the list may hold at most these eight lines. The jump from 500 to 612 leaves room for
        // the skill icons, which stand at 560 and are 56 px high.
        const Line lines[8] = {
            {170, 0x3a2414, 30}, {215, 0x3a2414, 30}, {290, 0x2a4a8a, 30}, {335, 0x2a4a8a, 30},
            {380, 0x2a4a8a, 30}, {455, 0x3a5a2a, 28}, {500, 0x3a5a2a, 28}, {612, 0x8a3a2a, 26},
        };
        // Below the banner, inside the paper's frame: the last line stands clear of the frame's bottom.
        const PixelBox room = within({140, 130, 1140, 650}, paper);
        // The paper's free area runs from x 143.5 to 1130.5 and ends at y 637.5. The last line,
        // centred at 612 with size 26, therefore keeps about 12 px to the frame.
        WordBox box(cr, room);
        for (size_t i = 0; i < w.helpLines.size(); ++i)
            drawTextFit(cr, w.helpLines[i], 640, lines[i].y, room.x1 - room.x0 - 8,
                        inkText(lines[i].size, hex(lines[i].color)));
        for (int i = 0; i < 6; ++i)
            drawSkillIcon(cr, i, 340 + i * 120, 560, 56);
        out.png("mainlayer/helpbg_0.png", c);
    }
}

} // namespace

// The game's emblem, a shield with a tank, 260 x 310 around the origin.
void drawEmblem(cairo_t* cr) {
    // Starts a fresh outline around the caller's origin, reaching 150 px up and 160 px down before
    // the stroke.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -150);
    cairo_curve_to(cr, 60, -120, 110, -120, 130, -120);
    cairo_curve_to(cr, 130, 10, 90, 100, 0, 160);
    cairo_curve_to(cr, -90, 100, -130, 10, -130, -120);
    cairo_curve_to(cr, -110, -120, -60, -120, 0, -150);
    fillOutline2(cr, hex(0x5a8ae8), hex(0x1a3a8a), 8);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -126);
    cairo_curve_to(cr, 50, -102, 90, -100, 108, -100);
    cairo_curve_to(cr, 108, 4, 74, 80, 0, 134);
    cairo_curve_to(cr, -74, 80, -108, 4, -108, -100);
    cairo_curve_to(cr, -90, -100, -50, -102, 0, -126);
    strokeLine(cr, hex(0xffd23a), 6);
    // This scale is not undone here, so a caller that goes on drawing must wrap the call in a
    // Saved scope, as the splash picture does; the icon simply ends after it.
    cairo_scale(cr, 1.5, 1.5);
    drawTank(cr, 0, {0, 0, 0, 0.6});
}

namespace {

void splash(Output& out) {
    const ArtWords& w = out.words();
    Rng rng("zq_sp");
    Canvas c(1280, 720);
    cairo_t* cr = c.cr();
    // The outer radius of 760 exceeds the 734 px from the centre to a corner, so the gradient
    // reaches its dark end just beyond the picture.
    cairo_pattern_t* p = cairo_pattern_create_radial(640, 360, 50, 640, 360, 760);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.3, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.04, 0.12);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // 24 wedges, one every 15 degrees and each 0.12 rad wide, cover a little under half the
    // circle. At 900 px they reach past the farthest corner, about 750 px away, so their outer
    // edges do not show.
    for (int i = 0; i < 24; ++i) {
        double a = i * M_PI / 12;
        cairo_move_to(cr, 640, 330);
        cairo_line_to(cr, 640 + 900 * std::cos(a), 330 + 900 * std::sin(a));
        cairo_line_to(cr, 640 + 900 * std::cos(a + 0.12), 330 + 900 * std::sin(a + 0.12));
        cairo_close_path(cr);
        fillFlat(cr, {1, 1, 1}, 0.05);
    }
    // An emblem: a shield with a tank.
    {
        Saved s(cr);
        cairo_translate(cr, 640, 300);
        drawEmblem(cr);
    }
    drawText(cr, w.title, 640, 560, titleText(84));
    TextStyle t = titleText(34, hex(0xffffff), hex(0xcfe0ff));
    t.face = Face::Latin;
    drawText(cr, w.subtitle, 640, 640, t);
    out.jpg("zq_sp.jpg", c, 90);
}

// The application icon for the desktop and launchers: the emblem on a 256 x 256 transparent square.
void icon(Output& out) {
    Canvas c(256, 256);
    cairo_t* cr = c.cr();
    // The shield reaches 10 px further down than up, so its origin is set 2 px above the middle.
    // At 0.76 the outlined tip ends near y 251, inside the 256 px square.
    cairo_translate(cr, 128, 126);
    cairo_scale(cr, 0.76, 0.76);
    drawEmblem(cr);
    out.png("moatfall-icon.png", c);
}

void loading(Output& out) {
    Rng rng("loadbg");
    Canvas c(1280, 720);
    // The night version of the backdrop, with the castle a fifth smaller to leave more sky for the
    // title.
    backdrop(c.cr(), hex(0x0d1838), hex(0x3a4a8a), hex(0x2a4a3a), true, rng, 640, 0.8);
    drawText(c.cr(), out.words().title, 640, 110, titleText(80));
    out.jpg("loadbg_0.jpg", c, 90);
}

void factory(Output& out) {
    const ArtWords& w = out.words();
    Rng rng("factory");
    // One entry per card, in design coordinates: entries 0 to 2 are the upper row and 3 to 5 the
    // lower, since Y turns 455 into 265 and 205 into 515. Cards, labels and shadows are all
    // derived from these tables, which have to match where the game places its tanks and numbers.
    const double tankY[6] = {455, 455, 455, 205, 205, 205};
    const double frameX[6] = {305, 640, 980, 305, 640, 980};
    const double hurtX[6] = {315, 650, 990, 315, 650, 990}, hurtY[6] = {415, 415, 415, 165, 160, 165};
    const double speedX[6] = {360, 695, 1035, 360, 695, 1035}, speedY[6] = {388, 388, 388, 138, 133, 138};
    const double levelX[6] = {385, 725, 1065, 385, 725, 1065}, levelY[6] = {560, 560, 560, 310, 310, 310};
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 720);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.22, 0.25, 0.32);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.1, 0.11, 0.15);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        // Workshop wall panels with rivets.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 5; ++j) {
                // 8 by 5 tiles of 160 x 144 fill the 1280 x 720 screen exactly; each plate is
                // inset by 4 px, which leaves 8 px seams.
                roundRect(cr, i * 160 + 4, j * 144 + 4, 152, 136, 8);
                fillOutline2(cr, hex(0x4a5060), hex(0x343844), 2, hex(0x20222a));
                for (double rx : {14.0, 142.0})
                    for (double ry : {14.0, 126.0}) {
                        cairo_arc(cr, i * 160 + rx, j * 144 + ry, 3, 0, 2 * M_PI);
                        fillFlat(cr, hex(0x6a7080));
                    }
            }
        // Hazard stripes along the bottom.
        for (int i = 0; i < 40; ++i) {
            // Stripes 20 px wide repeat every 40 px and lean 20 px to the right over their height;
            // those beyond x 1280 fall off the canvas.
            polygon(cr, {{i * 40.0, 720}, {i * 40.0 + 20, 720}, {i * 40.0 + 40, 700}, {i * 40.0 + 20, 700}});
            fillFlat(cr, hex(0xffc82a), 0.8);
        }
        drawBanner(cr, 640, 42, 420, 76, w.factoryTitle, hex(0x3a6ad0));
        diamondPill(cr);
        for (int i = 0; i < 6; ++i) {
            // The card reaches from above the level tag down below the speed label, whose row must stay on
            // the paper inside the frame.
            double cx = frameX[i], top = Y(levelY[i] + 30), bottom = Y(speedY[i] - 34);
            // For the first card top is 130 and bottom 366, a 250 x 236 panel. Its free paper then
            // runs from cx - 111 to cx + 105, and the texts below are kept within that area.
            const PixelBox card =
                drawPanel(cr, cx - 125, top, 250, bottom - top, hex(0x7a8aa0), hex(0xf4f0e4));
            // The tank's shadow under its treads, clear of the damage number below.
            ellipse(cr, cx, Y(tankY[i] - kTankNodeTreads + 2), 52, 6);
            fillFlat(cr, {0, 0, 0}, 0.2);
            {
                // Clear of the card's frame on the left and of the level tag at levelX on the right.
                const double left = cx - 110, right = levelX[i] - 42, mid = cx - 62;
                WordBox box(cr, within({left, Y(levelY[i]) - 18, right, Y(levelY[i]) + 18}, card));
                // The name is centred at mid, so its width may be twice the shorter distance to
                // either side. For the first card those are 243 - 195 = 48 and 343 - 243 = 100,
                // which gives 96 px.
                drawTextFit(cr, w.tankNames[i], mid, Y(levelY[i]), 2 * std::min(mid - left, right - mid),
                            inkText(24, hex(0x3a2a1a)));
            }
            roundRect(cr, levelX[i] - 38, Y(levelY[i]) - 16, 76, 32, 12);
            fillOutline2(cr, hex(0xfff4c8), hex(0xf0d488), 2.5);
            TextStyle cap = inkText(22, hex(0x6a4a2a));
            // Ending just left of the numbers the game writes at hurtX and speedX, the rows 27 px apart.
            for (auto [text, x, y] :
                 {std::tuple{&w.hurt, hurtX[i], hurtY[i]}, {&w.speed, speedX[i], speedY[i]}}) {
                // Rows 27 px apart get boxes reaching 13.5 px up and down, so the damage and speed
                // boxes meet without overlapping.
                const PixelBox room = within({cx - 112, Y(y) - 13.5, x - 16, Y(y) + 13.5}, card);
                WordBox box(cr, room);
                // The text call centres its word, so right alignment needs the final width first.
                // Taking the smaller of natural width and room gives the right centre for a word
                // that fits as well as for one that gets shrunk.
                const double width = std::min(textWidth(cr, *text, cap.size), room.x1 - room.x0 - 2);
                drawTextFit(cr, *text, room.x1 - 1 - width / 2, Y(y), room.x1 - room.x0 - 2, cap);
            }
        }
        drawButton(cr, 625, Y(65), 230, 62, w.choosePass, false, hex(0x3aa85a));
        out.jpg("factorylayer/bg.jpg", c, 90);
    }
    {
        // The frame positions stand a few pixels above the cards' middles: the marker is drawn 6 px below
        // the picture's centre so that it hugs the card.
        Canvas c(272, 264);
        // Shifted to y 138, the 252 px high marker ends exactly on the canvas's bottom edge at
        // 264, with 12 px left free above.
        drawMarkerFrame(c.cr(), 136, 138, 272, 252, 26, hex(0xffd83a));
        out.png("factorylayer/case-0.png", c);
    }
    {
        Canvas c(256, 90);
        drawMarkerFrame(c.cr(), 128, 45, 256, 90, 32, hex(0xffd83a));
        out.png("factorylayer/case-1.png", c);
    }
    for (int which = 0; which < 2; ++which) {
        // The hints stand 145 to 155 px beside their tank, where the selection frame's side runs; the tag
        // is drawn off centre, away from the card, starting just outside the frame (also at its pulse's
        // high scale) so that the frame never crosses it, and reaching over the gap onto the plain edge of
        // the next card as far as its word needs.
        const std::string& word = which ? w.unlockTag : w.upgradeTag;
        TextStyle t = titleText(20, {1, 1, 1}, {1, 1, 1});
        t.shadow = 0;
        t.outlineWidth = 3;
        const double icon = 26, pad = 10, gap = which ? 8 : 4, h = 40;
        double textW = 0;
        {
            // Text can be measured only with a context, but the real canvas depends on the result,
            // so a 1 x 1 canvas serves for measuring.
            Canvas probe(1, 1);
            textW = textWidth(probe.cr(), word, t.size) + 2 * t.outlineWidth;
        }
        // A tag holds the icon field, the word, the end padding and 6 px of slack, up to 130 px.
        // At the limit 94 px remain for the word, and the fitting call shrinks a longer one.
        const double tagW = std::min(130.0, icon + textW + pad + 6);
        // The canvas is twice as wide as gap and tag, so its centre stays on the hint's position
        // while one half is empty. With a measured word of 60 px the unlock tag is 102 wide, the
        // canvas 220, and the tag runs from 118 to 220.
        Canvas c(static_cast<int>(std::ceil(2 * (gap + tagW))), 52);
        cairo_t* cr = c.cr();
        // The unlock tag lies right of the centre, the upgrade tag left of it, each starting its
        // gap away. Dividing by 2.0 keeps the half pixel when the rounded-up width is odd.
        const double left = which ? c.width() / 2.0 + gap : c.width() / 2.0 - gap - tagW;
        roundRect(cr, left + 2, 6, tagW - 4, h, h / 2);
        fillOutline2(cr, which ? hex(0xffb04a) : hex(0x6ae06a), which ? hex(0xd0601a) : hex(0x2a9a3a), 3);
        recordFrame(cr, left + 4, 8, tagW - 8, h - 4);
        const double wordLeft = left + icon, wordRight = left + tagW - pad;
        {
            WordBox box(cr, wordLeft, 8, wordRight - wordLeft, h - 4);
            drawTextFit(cr, word, (wordLeft + wordRight) / 2, 6 + h / 2, wordRight - wordLeft, t);
        }
        // The icons are centred 15 px into the 26 px field left of the word, so an icon much wider
        // than 20 px would run into the text. The comma in the else branch ties the path reset to
        // the arrow.
        if (which)
            drawPadlock(cr, left + 15, 6 + h / 2, 19);
        else
            drawArrow(cr, left + 15, 6 + h / 2, 18, 20, 1, hex(0xffffff)), cairo_new_path(cr);
        out.png(which ? "factorylayer/unlock.png" : "factorylayer/uplevel.png", c);
    }
    {
        Canvas c(46, 52);
        drawPadlock(c.cr(), 23, 25, 44);
        out.png("factorylayer/lock.png", c);
    }
    {
        Canvas c(28, 28);
        drawStar(c.cr(), 14, 15, 12.5);
        out.png("factorylayer/star.png", c);
    }
    // Two colours per level, the lighter one for the top and the darker one for the side, read
    // with l - 1 because the levels and file names start at 1.
    const uint32_t podium[3][2] = {{0xd8905a, 0x8a4a22}, {0xe8eef8, 0x8a98b0}, {0xffe27a, 0xc88a12}};
    for (int l = 1; l <= 3; ++l) {
        Canvas c(220, 180);
        cairo_t* cr = c.cr();
        glow(cr, 110, 80, 100, lighten(hex(podium[l - 1][0]), 0.3), 0.5);
        // Two equal ellipses 8 px apart make a disc: the lower one is the side and must come
        // first, so that the upper one covers all but its front edge.
        ellipse(cr, 110, 148, 92, 22);
        fillOutline2(cr, hex(podium[l - 1][0]), hex(podium[l - 1][1]), 4);
        ellipse(cr, 110, 140, 92, 22);
        fillOutline2(cr, lighten(hex(podium[l - 1][0]), 0.3), hex(podium[l - 1][0]), 4);
        // The row of l stars stays centred at x 110: one star stands at 110, two at 96 and 124,
        // three at 82, 110 and 138.
        for (int s = 0; s < l; ++s)
            drawStar(cr, 110 - (l - 1) * 14 + s * 28, 141, 9);
        out.png("factorylayer/floor-" + std::to_string(l) + ".png", c);
    }
    for (int t = 0; t < 6; ++t) {
        // The barrel reaches higher above the tank's origin than the treads go below it.
        Canvas c(170, 170);
        cairo_translate(c.cr(), 85, 92);
        cairo_scale(c.cr(), 1.2, 1.2);
        drawTank(c.cr(), t, {});
        out.png("factorylayer/tank-" + std::to_string(t) + ".png", c);
    }
    {
        // Upgrade box 720 x 440 at (640, 360): design (x, y) is canvas (x - 280, 580 - y).
        Canvas c(720, 440);
        cairo_t* cr = c.cr();
        drawPanel(cr, 0, 14, 720, 426);
        drawBanner(cr, 360, 34, 320, 64, w.upgradeTitle, hex(0x3aa85a));
        {
            // Ends well left of the price the game centres at (765, 485), however long that is.
            const TextStyle cost = inkText(28, hex(0x4a3a2a));
            // Right-aligns the label to canvas x 375. The price is centred at 765 - 280 = 485, so
            // half of it can grow 110 px before it meets the label.
            const double right = 655 - 280, width = textWidth(cr, w.upgradeCost, cost.size);
            WordBox box(cr, 40, 75, right - 40, 40);
            drawText(cr, w.upgradeCost, right - width / 2, 580 - 485, cost);
        }
        // From here on, design positions are converted in place with x - 280 and 580 - y, so each
        // number can be compared directly with the game's layout.
        drawArrow(cr, 652 - 280, 580 - 360, 70, 60, 1, hex(0x6ae06a));
        cairo_new_path(cr);
        drawButton(cr, 500 - 280, 580 - 205, 220, 62, w.upgrade, false, hex(0x3aa85a));
        drawButton(cr, 805 - 280, 580 - 205, 220, 62, w.close, false, hex(0x9a6a6a));
        out.png("factorylayer/uplevelbg.png", c);
    }
}

void passSelection(Output& out) {
    const ArtWords& w = out.words();
    Rng rng("passlayer");
    // Design positions of the twenty passes in playing order. Dots and road are drawn 40 px lower,
    // at Y(y - 40), while the map pin is centred on the position itself: pass 1 has its dot at
    // canvas (250, 520) and its pin around (250, 480).
    static const double places[20][2] = {{250, 240}, {325, 280}, {400, 310}, {475, 280}, {565, 260},
                                         {525, 295}, {450, 340}, {390, 400}, {400, 450}, {500, 445},
                                         {590, 415}, {690, 375}, {790, 355}, {840, 410}, {750, 420},
                                         {660, 445}, {680, 520}, {720, 580}, {765, 535}, {845, 525}};
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        cairo_set_source_rgb(cr, 0.2, 0.5, 0.8);
        cairo_paint(cr);
        // The waves go down to y 600 although the tile row starts at 570, because that row is
        // painted over them later.
        for (int i = 0; i < 40; ++i) {
            double x = rng.uniform(0, 1280), y = rng.uniform(0, 600);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 10, y - 6, x + 20, y + 6, x + 30, y);
            strokeLine(cr, {1, 1, 1}, 2.5, 0.35);
        }
        // The island of the passes.
        cairo_new_path(cr);
        // After the path is cleared, the first line_to acts as a move_to, so the loop needs no
        // special first point. The sine gives five broad bays and the random part roughens the
        // shore.
        for (int i = 0; i < 36; ++i) {
            double a = i * 2 * M_PI / 36;
            double r = 1 + 0.08 * std::sin(a * 5) + rng.uniform(-0.03, 0.03);
            cairo_line_to(cr, 560 + std::cos(a) * 470 * r, 300 + std::sin(a) * 260 * r);
        }
        cairo_close_path(cr);
        fillOutline2(cr, hex(0xf0e0a0), hex(0xd8c078), 6);
        cairo_new_path(cr);
        // The grass is smaller and its bays are shifted by 0.4 rad, so the sand around it varies
        // in width.
        for (int i = 0; i < 36; ++i) {
            double a = i * 2 * M_PI / 36;
            double r = 1 + 0.08 * std::sin(a * 5 + 0.4);
            cairo_line_to(cr, 560 + std::cos(a) * 440 * r, 300 + std::sin(a) * 235 * r);
        }
        cairo_close_path(cr);
        fillOutline2(cr, hex(0x8ad05a), hex(0x4a9a3a), 0);
        // Regions: snow in the north, desert in the east.
        ellipse(cr, 720, 150, 170, 80);
        fillFlat(cr, hex(0xeaf4ff), 0.85);
        ellipse(cr, 880, 330, 110, 90);
        fillFlat(cr, hex(0xe8c878), 0.8);
        // Makes 26 attempts, so fewer trees may appear. Both coordinates are drawn before the
        // test, which keeps the random sequence the same when places move. The test measures the
        // distance to the dots, not to the road between them.
        for (int i = 0; i < 26; ++i) {
            double x = rng.uniform(180, 950), y = rng.uniform(110, 520);
            bool nearPath = false;
            for (auto& p : places)
                if (std::hypot(p[0] - x, Y(p[1] - 40) - y) < 60) nearPath = true;
            if (nearPath) continue;
            polygon(cr, {{x, y - 30}, {x + 14, y}, {x - 14, y}});
            fillOutline2(cr, hex(0x5ab04a), hex(0x2a7a2a), 3);
        }
        // The road through the places, then the places themselves (arrow tips point at them).
        for (int i = 0; i < 20; ++i) {
            double x = places[i][0], y = Y(places[i][1] - 40);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setColor(cr, kInk);
        cairo_set_line_width(cr, 14);
        // One path stroked twice, 8 px over 14, gives a road with 3 px of ink on each side and no
        // ink lines across its bends.
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xe8c890));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        // What the numbers must stay clear of: every dot, and the road as squares along it.
        constexpr double kDotW = 16, kDotH = 11, kRoadHalf = 7;
        // Filled completely before the first number is placed, so a number also avoids dots that
        // are painted later in the loop.
        std::vector<PixelBox> marks;
        for (auto& p : places)
            marks.push_back(
                {p[0] - kDotW - 2, Y(p[1] - 40) - kDotH - 2, p[0] + kDotW + 2, Y(p[1] - 40) + kDotH + 2});
        for (int i = 0; i + 1 < 20; ++i) {
            const double ax = places[i][0], ay = Y(places[i][1] - 40), bx = places[i + 1][0],
                         by = Y(places[i + 1][1] - 40);
            // Squares at most 4 px apart follow a slanted road closely, where a single bounding
            // box would block much free ground. From pass 1 to 2 the road is 85 px long, so n is
            // 22 and 23 squares are added.
            const int n = static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay) / 4));
            for (int k = 0; k <= n; ++k) {
                const double px = ax + (bx - ax) * k / n, py = ay + (by - ay) * k / n;
                marks.push_back({px - kRoadHalf, py - kRoadHalf, px + kRoadHalf, py + kRoadHalf});
            }
        }
        for (const PixelBox& m : marks)
            recordMark(cr, m.x0, m.y0, m.x1 - m.x0, m.y1 - m.y0);
        const auto apart = [](const PixelBox& a, const PixelBox& b) {
            // Two boxes count as apart when at least 1 px lies between them in one direction;
            // boxes that merely touch do not.
            return a.x1 + 1 <= b.x0 || b.x1 + 1 <= a.x0 || a.y1 + 1 <= b.y0 || b.y1 + 1 <= a.y0;
        };
        TextStyle t = titleText(21, {1, 1, 1}, {1, 1, 1});
        t.shadow = 0;
        t.outlineWidth = 3;
        t.face = Face::Latin;
        // The map pin the game stands above the selected pass's dot, 50 x 66 centred 40 above it.
        std::vector<PixelBox> pins;
        for (auto& p : places)
            pins.push_back({p[0] - 26, Y(p[1]) - 34, p[0] + 26, Y(p[1]) + 34});
        std::vector<PixelBox> placed;
        for (int i = 0; i < 20; ++i) {
            double x = places[i][0], y = Y(places[i][1] - 40);
            ellipse(cr, x, y, kDotW, kDotH);
            fillOutline2(cr, hex(0xff8a5a), hex(0xc83a2a), 4);
            // The nearest place around the dot, right of it first, where the number touches no dot, no road
            // and no other number, and stays out from under its own pass's map pin; close by, out from under
            // every pin if it can.
            const std::string number = std::to_string(i + 1);
            cairo_text_extents_t e;
            {
                // The font is chosen inside a Saved scope, so measuring leaves the context's font
                // as it was.
                Saved sv(cr);
                selectFont(cr, t.face, t.size);
                cairo_text_extents(cr, number.c_str(), &e);
            }
            // Half the ink size plus the full outline width on each side, which the collision
            // boxes and the search distance both use.
            const double halfW = e.width / 2 + t.outlineWidth, halfH = e.height / 2 + t.outlineWidth;
            static const double angles[] = {0, 25, -25, 50, -50, 180, 155, 205, 75, 105, 90, 130, 230};
            // Tests a number centred at (px, py) against its own pin, the dots and road, and the
            // numbers already placed. The other passes' pins count when everyPin is set.
            const auto clearAt = [&](double px, double py, bool everyPin) {
                const PixelBox ink{px - halfW, py - halfH, px + halfW, py + halfH};
                bool clear = apart(ink, pins[static_cast<size_t>(i)]);
                for (size_t k = 0; everyPin && k < pins.size(); ++k)
                    clear = clear && apart(ink, pins[k]);
                for (const PixelBox& m : marks)
                    clear = clear && apart(ink, m);
                for (const PixelBox& o : placed)
                    clear = clear && apart(ink, o);
                return clear;
            };
            // The start value, right beside the dot, also serves as the fallback: if the search
            // finds nothing, the number goes there even if it overlaps something.
            double cx = x + kDotW + 4 + halfW, cy = y;
            bool found = false;
            // The first round avoids every pin but looks no more than 10 px further out; the
            // second gives up the foreign pins and goes to 60. Once found is set, the distance
            // loop ends and the second round does not start.
            for (auto [everyPin, reach] : {std::pair{true, 10.0}, {false, 60.0}})
                for (double r = 0; r <= reach && !found; r += 2)
                    for (double a : angles) {
                        // Angle 0 is to the right and positive angles go downward, as canvas y
                        // does. At angle 0 and r 0 the number's box starts 4 px from the dot's
                        // edge.
                        const double rad = a * M_PI / 180;
                        const double px = x + std::cos(rad) * (kDotW + 4 + halfW + r),
                                     py = y + std::sin(rad) * (kDotH + 4 + halfH + r);
                        if (clearAt(px, py, everyPin)) {
                            cx = px, cy = py, found = true;
                            break;
                        }
                    }
            // Remembering the box makes later numbers give way to earlier ones, so moving one
            // place can shift the numbers of the passes after it.
            placed.push_back({cx - halfW, cy - halfH, cx + halfW, cy + halfH});
            drawText(cr, number, cx, cy, t);
        }
        // The castle at the end of the road.
        {
            Saved s(cr);
            cairo_translate(cr, 1010, 170);
            roundRect(cr, -40, -50, 80, 70, 4);
            fillOutline(cr, hex(0xc8bca0), 4);
            polygon(cr, {{-50, -50}, {50, -50}, {0, -100}});
            fillOutline(cr, hex(0xe8544a), 4);
        }
        drawBanner(cr, 200, 48, 330, 70, w.passTitle, hex(0xd8322e));
        diamondPill(cr);
        // The tile row at the bottom.
        cairo_rectangle(cr, 0, Y(150), 1280, 150);
        fillOutline2(cr, hex(0x5a3a22), hex(0x2a1a10), 0);
        cairo_move_to(cr, 0, Y(150));
        cairo_line_to(cr, 1280, Y(150));
        strokeLine(cr, kInk, 5);
        for (int i = 0; i < 6; ++i) {
            // The shadows are centred at x 165, 355 and so on up to 1115, and are 14 px wider than
            // the 158 px cards, so they show on both sides.
            roundRect(cr, 165 + 190 * i - 86, Y(72) - 60, 172, 126, 16);
            fillFlat(cr, {0, 0, 0}, 0.35);
        }
        out.jpg("passlayer/passbg.jpg", c, 90);
    }
    // Sky and land colours belong together by index; tile file numbers start at 1, hence the i - 1
    // below.
    const uint32_t tileSky[6] = {0x7ac8f0, 0xffd08a, 0xdfefff, 0x3a2030, 0x9ac0a0, 0x1a2a5a};
    const uint32_t tileLand[6] = {0x6ac04a, 0xe8c060, 0xffffff, 0xd84a1a, 0x5a7a3a, 0x3a5a6a};
    for (int i = 1; i <= 6; ++i) {
        // Centred at design y 72: canvas y is 138 - design y. The game writes the pass number centred at
        // design y 27, its digits reaching from about 12 to 42, so the card reaches down to y 8 and the
        // number's tab holds it whole.
        Canvas c(164, 132);
        cairo_t* cr = c.cr();
        const double top = 15, bottom = 130;
        roundRect(cr, 3, top, 158, bottom - top, 14);
        fillOutline2(cr, hex(tileSky[i - 1]), lighten(hex(tileSky[i - 1]), 0.3), 4);
        Saved s(cr);
        // The clip holds landscape, castle and tab inside the card's rounded shape, since the land
        // is drawn across the full canvas width.
        roundRect(cr, 5, top + 2, 154, bottom - top - 4, 12);
        cairo_clip(cr);
        cairo_move_to(cr, 0, top + 67);
        cairo_curve_to(cr, 50, top + 47, 110, top + 57, 164, top + 42);
        cairo_line_to(cr, 164, 132);
        cairo_line_to(cr, 0, 132);
        cairo_close_path(cr);
        fillOutline2(cr, hex(tileLand[i - 1]), darken(hex(tileLand[i - 1]), 0.3), 3);
        roundRect(cr, 110, top + 21, 26, 30, 3);
        fillOutline(cr, hex(0xc8bca0), 3);
        polygon(cr, {{106, top + 21}, {140, top + 21}, {123, top + 5}});
        fillOutline(cr, hex(0xe8544a), 3);
        // The number's tab, from design y 45 down to the card's bottom edge.
        const double tabTop = 138 - 46, tabBottom = bottom - 2;
        // The tab is made 12 px taller than its visible part, so its rounded lower corners fall
        // below the clip, which ends at y 128, and the tab meets the card's edge square. The
        // recorded slot, y 92 to 128, is the visible part, design y 46 down to 10.
        roundRect(cr, 40, tabTop, 84, tabBottom - tabTop + 12, 12);
        fillOutline2(cr, hex(0x3a2a5a), hex(0x1a1230), 3);
        recordSlot(cr, 40, tabTop, 84, tabBottom - tabTop);
        // The card's outline straddles the clip's edge, so the clip has to go before the last
        // stroke or its outer part would be cut off.
        cairo_reset_clip(cr);
        roundRect(cr, 3, top, 158, bottom - top, 14);
        strokeLine(cr, kInk, 4);
        out.png("passlayer/passbg-" + std::to_string(i) + "_0.png", c);
    }
    {
        // Taller than the card, so that its bottom side passes below the card's number.
        Canvas c(188, 140);
        drawMarkerFrame(c.cr(), 94, 70, 188, 140, 20, hex(0xffd83a));
        out.png("passlayer/selectcase.png", c);
    }
    for (int i = 0; i < 2; ++i) {
        Canvas c(64, 88);
        drawArrow(c.cr(), 32, 44, 54, 76, i == 0 ? -1 : 1, hex(0xffc83a));
        out.png("passlayer/arrow-" + std::to_string(i) + ".png", c);
    }
    {
        Canvas c(50, 66);
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_move_to(cr, 25, 63);
        cairo_line_to(cr, 6, 30);
        // The arc runs over the top from 153 to 387 degrees, lower left to lower right, and cairo
        // links it to the line from the tip; closing the path adds the right flank. The tip is 30
        // px below the picture's centre, so with the pin 40 px above a dot it ends 10 px above the
        // dot's middle.
        cairo_arc(cr, 25, 22, 20, M_PI * 0.85, M_PI * 2.15);
        cairo_close_path(cr);
        fillOutline2(cr, hex(0xff6a4a), hex(0xc81a1a), 4);
        cairo_arc(cr, 25, 22, 8, 0, 2 * M_PI);
        fillOutline(cr, {1, 1, 1}, 3);
        out.png("passlayer/maparrow.png", c);
    }
    {
        Canvas c(54, 62);
        drawPadlock(c.cr(), 27, 30, 52);
        out.png("passlayer/lock.png", c);
    }
    {
        Canvas c(66, 66);
        drawStar(c.cr(), 33, 35, 30);
        out.png("passlayer/star.png", c);
    }
}

void recommend(Output& out) {
    const ArtWords& w = out.words();
    Rng rng("recommend");
    {
        Canvas c(1280, 720);
        cairo_t* cr = c.cr();
        backdrop(cr, hex(0x3a2a6a), hex(0xe8886a), hex(0x5a4a3a), false, rng, 1100, 0.7);
        // A light dark layer over the backdrop lets cards and banner stand out; everything painted
        // from here on keeps its full brightness.
        cairo_rectangle(cr, 0, 0, 1280, 720);
        fillFlat(cr, {0, 0, 0}, 0.25);
        drawBanner(cr, 640, 50, 440, 80, w.recommendTitle, hex(0xd8322e));
        diamondPill(cr);
        // Centres of the two cards. The index k picks the name and the skill icon alike, so the
        // first two names must belong to icons 0 and 1.
        const double xs[2] = {520, 795};
        for (int k = 0; k < 2; ++k) {
            double x = xs[k];
            const PixelBox card = drawPanel(cr, x - 128, Y(560), 256, 340, hex(0x9a6232), hex(0xfbeccb));
            {
                WordBox box(cr, within({x - 120, Y(545), x + 120, Y(505)}, card));
                drawTextFit(cr, w.propNames[k], x, Y(525), 230, inkText(30, hex(0x8a2a1a)));
            }
            {
                // Ending left of the count the game writes in the circle at x.
                const PixelBox room = within({x - 118, Y(496), x - 24, Y(464)}, card);
                WordBox box(cr, room);
                const TextStyle own = inkText(27, hex(0x4a3a2a));
                // Right-aligns the label with its end at x - 26. The circle for the count has
                // radius 18 and a 3 px outline, so it starts at x - 19.5 and 6.5 px stay free
                // between them.
                const double width = std::min(textWidth(cr, w.own, own.size), room.x1 - room.x0 - 2);
                drawTextFit(cr, w.own, room.x1 - 2 - width / 2, Y(480), room.x1 - room.x0 - 2, own);
            }
            cairo_arc(cr, x, Y(480), 18, 0, 2 * M_PI);
            fillOutline2(cr, hex(0x4a3aa8), hex(0x241a60), 3);
            drawSkillIcon(cr, k, x, Y(405), 84);
            {
                // The icon is 84 px wide and ends 42 px right of x, so the box for the number of
                // uses begins 2 px beyond it.
                WordBox box(cr, within({x + 44, Y(420), x + 120, Y(390)}, card));
                drawText(cr, w.threeUses, x + 62, Y(405), inkText(24, hex(0x4a3a2a)));
            }
            // The paper runs from x - 113.2 to x + 107.2, because the frame leaves more room on
            // the right, so its middle and the button's are at x - 3.
            drawButton(cr, x - 3, Y(270), 170, 56, w.buy, false, hex(0x3aa85a));
        }
        drawButton(cr, 660, Y(115), 210, 64, w.startBattle, false, hex(0xd8602a));
        {
            WordBox box(cr, 40, Y(62), 1200, 44);
            drawTextFit(cr, w.recommendHint, 640, Y(40), 1190, inkText(26, hex(0xffffff)));
        }
        out.jpg("recommendlayer/bg_0.jpg", c, 90);
    }
    {
        Canvas c(230, 86);
        drawMarkerFrame(c.cr(), 115, 43, 230, 86, 32, hex(0xffd83a));
        out.png("recommendlayer/selectcase.png", c);
    }
}

} // namespace

// Also writes the opening picture and the application icon. These three have a canvas each and
// share no generator, so their order does not matter. The working functions sit in an unnamed
// namespace, and these thin wrappers are the way in from other files.
void drawMainMenu(Output& out) {
    mainMenu(out);
    splash(out);
    icon(out);
}
void drawLoading(Output& out) {
    loading(out);
}
void drawFactory(Output& out) {
    factory(out);
}
void drawPassSelection(Output& out) {
    passSelection(out);
}
void drawRecommend(Output& out) {
    recommend(out);
}

} // namespace ag
