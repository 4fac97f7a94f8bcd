// The icons of the TV launchers: the emblem on a transparent square at the two sizes webOS asks for,
// 80 x 80 (the app bar) and 130 x 130 (the large icon). Drawn at size rather than scaled down from the
// desktop icon, so the outline stays crisp.
#include "Art.h"

#include <string>

namespace ag {

void drawTvIcons(Output& out) {
    for (int size : {80, 130}) {
        Canvas c(size, size);
        cairo_t* cr = c.cr();
        const double scale = size / 256.0;
        cairo_translate(cr, 128 * scale, 126 * scale);
        cairo_scale(cr, 0.76 * scale, 0.76 * scale);
        drawEmblem(cr);
        out.png("moatfall-icon-" + std::to_string(size) + ".png", c);
    }
}

} // namespace ag
