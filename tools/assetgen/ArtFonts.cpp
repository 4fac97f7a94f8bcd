// The six bitmap fonts of the game: digits and "/" in a fill + outline style each.
#include "Art.h"
#include "BitmapFont.h"

namespace ag {

void drawBitmapFonts(Output& out) {
    auto style = [](double size, Rgb top, Rgb bottom, double outline, Rgb ink = kInk) {
        BitmapFontStyle s;
        s.text.size = size;
        s.text.top = top;
        s.text.bottom = bottom;
        s.text.outline = ink;
        s.text.outlineWidth = outline;
        s.text.shadow = outline * 0.6;
        s.text.face = Face::Latin;
        s.chars = "0123456789/+-:x";
        return s;
    };
    // Wave and diamond counters: warm white-gold on the dark HUD plates.
    writeBitmapFont(out, "gamelayer/wellen-number.fnt", style(34, hex(0xffffff), hex(0xffc83a), 3.5));
    // The opening count-down: big and bright.
    writeBitmapFont(out, "gamelayer/cutdown-number.fnt", style(92, hex(0xfff6c0), hex(0xff8a1a), 7));
    // Damage numbers: red with a dark outline.
    writeBitmapFont(out, "gamelayer/hurtnumber.fnt",
                    style(28, hex(0xffb0a0), hex(0xe01a1a), 3, hex(0x3a0a0a)));
    // Prop counts: small, white on the purple badges.
    writeBitmapFont(out, "propnum.fnt", style(22, hex(0xffffff), hex(0xd8e8ff), 2.5));
    // Prices in the build panel: gold, and narrow enough that three digits keep clear of the unit word the
    // game writes 85 px right of their middle.
    BitmapFontStyle price = style(26, hex(0xfff2a0), hex(0xe89a1a), 3);
    price.spacing = 0;
    writeBitmapFont(out, "gamelayer/tankbox/property-number.fnt", price);
    // Pass numbers on the tiles.
    writeBitmapFont(out, "passlayer/pass-number.fnt", style(26, hex(0xffffff), hex(0xffe08a), 3));
}

} // namespace ag
