// Tiles every generated picture with its name into one review image.
#include "ContactSheet.h"

#include "Fonts.h"

#include <stdexcept>

namespace ag {

// Lays the thumbnails collected by the output object on a grid ten across, each over a
// checkerboard with a caption below, and saves the sheet as a PNG. It reads the thumbnails once at
// the start, so it belongs after the pictures have been written. A failed save throws.
void writeContactSheet(const Output& out, const std::string& file) {
    const auto thumbs = out.thumbnails();
    const int cell = 196, label = 34, cols = 10;
    // Rounds up so a partly filled last row gets its space: 23 thumbnails need 3 rows.
    const int rows = static_cast<int>((thumbs.size() + cols - 1) / cols);
    Canvas sheet(cols * cell, rows * (cell + label));
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.35, 0.36, 0.4);
    cairo_paint(cr);
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const Thumbnail& t = thumbs[i];
        // Thumbnail 12 falls in column 2, row 1, so its cell starts at (392, 230).
        int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + label);
        // A checkerboard shows transparency.
        for (int y = 0; y < cell - 8; y += 12)
            for (int x = 0; x < cell - 8; x += 12) {
                cairo_rectangle(cr, cx + 4 + x, cy + 4 + y, 12, 12);
                double v = ((x + y) / 12) % 2 ? 0.55 : 0.7;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_fill(cr);
            }
        int w = t.image->width(), h = t.image->height();
        cairo_set_source_surface(cr, t.image->surface(), cx + (cell - w) / 2, cy + (cell - h) / 2);
        cairo_paint(cr);
        TextStyle s;
        s.size = 11;
        s.face = Face::Latin;
        // The caption takes the size recorded in the entry, not that of the image drawn above.
        std::string name = t.name + " " + std::to_string(t.width) + "x" + std::to_string(t.height);
        // Long names shrink to 190 pixels, so they stay inside their cell.
        drawTextFit(cr, name, cx + cell / 2.0, cy + cell + label / 2.0, cell - 6, s);
    }
    sheet.flush();
    if (cairo_surface_write_to_png(sheet.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file);
}

} // namespace ag
