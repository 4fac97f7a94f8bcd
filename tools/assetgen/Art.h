// The art of the game: one entry point per family of assets, and the shared cartoon UI pieces.
#pragma once
#include "Canvas.h"
#include "Fonts.h"
#include "Output.h"

#include <algorithm>
#include <string>

namespace ag {

// Design pictures use y up from the bottom; cairo uses y down. Flip a design y into a 720-high canvas.
inline double flipY(double designY) {
    return 720 - designY;
}

// ---- asset families (each writes its files) ----
void drawMaps(Output& out);
void drawBattlePieces(Output& out);
void drawBuildPanel(Output& out);
void drawDialogs(Output& out);
void drawMainMenu(Output& out);
void drawFactory(Output& out);
void drawPassSelection(Output& out);
void drawRecommend(Output& out);
void drawLoading(Output& out);
void drawBitmapFonts(Output& out);
void drawMonsterAtlas(Output& out, int type); // 1..12 (10..12 are the bosses)
void drawTankAtlas(Output& out, int type);    // 0..5
void drawEffectAtlas(Output& out, int skill); // 0..5
void drawBoomAtlas(Output& out, int kind);    // 1..3
void drawTvIcons(Output& out);                // the TV launchers' icons

// ---- shared pieces ----
struct TankPose {
    double tread = 0;  // 0..1, wheel turn
    double bob = 0;    // vertical body offset in pixels
    double recoil = 0; // 0..1
    double flash = 0;  // 0..1 muzzle flash
};
// A tank of a type centred on (0, 0), about 110 x 100, bottom at y +50, facing its side (0-2 right, 3-5
// left).
void drawTank(cairo_t* cr, int type, const TankPose& pose);
// The animated tank node (battle, factory, build panel preview) draws the tank at this scale, with its
// treads ending this far below the node's origin: where the pads and pedestals under it have their top.
inline constexpr double kTankNodeScale = 0.85;
inline constexpr double kTankNodeTreads = 27;
// A monster of a type (1..12) with its feet at (0, 0), facing left, at a point of its walk cycle.
void drawMonsterFigure(cairo_t* cr, int type, double walk);
// The game's emblem, a shield with a tank, 260 x 310 around the origin.
void drawEmblem(cairo_t* cr);
void drawSkillIcon(cairo_t* cr, int skill, double cx, double cy, double size);
void drawDiamond(cairo_t* cr, double cx, double cy, double size);
void drawPadlock(cairo_t* cr, double cx, double cy, double size);
void drawStar(cairo_t* cr, double cx, double cy, double radius, Rgb color = hex(0xffd23a));
void drawHeart(cairo_t* cr, double cx, double cy, double size, Rgb color);
// A framed parchment panel with a soft shadow; gives the inner edge of its frame, where the words on its
// paper must end.
PixelBox drawPanel(cairo_t* cr, double x, double y, double w, double h, Rgb frame = hex(0x9a6232),
                   Rgb paper = hex(0xfbeccb));
// A rounded button with a text; the highlighted look is bright gold with a glow.
void drawButton(cairo_t* cr, double cx, double cy, double w, double h, const std::string& text,
                bool highlighted, Rgb plain = hex(0x6f8fb3));
// A glowing frame (selection marker) of the given outer size.
void drawMarkerFrame(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgb color);
// The round "OK" key of the remote.
void drawOkKey(cairo_t* cr, double cx, double cy, double r);
// A ribbon banner with a big title.
void drawBanner(cairo_t* cr, double cx, double cy, double w, double h, const std::string& text, Rgb ribbon);
// An arrow head pointing left (dir -1) or right (dir +1).
void drawArrow(cairo_t* cr, double cx, double cy, double w, double h, int dir, Rgb color);
// Stone blocks filling a rectangle (walls of the castle and the floors).
void drawStones(cairo_t* cr, double x, double y, double w, double h, Rgb stone, double blockW, double blockH,
                Rng& rng);

inline TextStyle titleText(double size, Rgb top = hex(0xfff6c8), Rgb bottom = hex(0xffb52e)) {
    TextStyle t;
    t.size = size;
    t.top = top;
    t.bottom = bottom;
    t.outlineWidth = std::max(2.0, size / 10);
    t.shadow = size / 14;
    return t;
}
inline TextStyle inkText(double size, Rgb color = hex(0x3b2414)) {
    TextStyle t;
    t.size = size;
    t.top = color;
    t.bottom = color;
    return t;
}

} // namespace ag
