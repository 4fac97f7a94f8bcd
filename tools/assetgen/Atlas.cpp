// Packs sprite frames into one texture and writes it with its frame list.
#include "Atlas.h"

#include <algorithm>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace ag {
namespace {

// Lays frames out on shelves, paints them onto one sheet and writes the PNG with a plist that
// tells where each frame lies. Frames are visited through an index list sorted by height, while
// positions are stored under the original frame index, so painting and the plist both run in input
// order. The packer is run again from scratch for each trial width, doubling from 256, and only
// the positions of its last run are used.
struct Placed {
    int x = 0, y = 0;
};

// Shelf packing, tallest first; returns the used height for a given width, or -1 if a frame is too wide.
int pack(const std::vector<Frame>& frames, const std::vector<size_t>& order, int width,
         std::vector<Placed>& at) {
    // The gap of 2 pixels lies between neighbours and along the sheet's edges, so texture
    // filtering does not pull in a neighbour's colours.
    const int pad = 2;
    int x = pad, y = pad, shelf = 0;
    // Clears what an earlier, narrower trial left behind.
    at.assign(frames.size(), {});
    for (size_t i : order) {
        int w = frames[i].image->width(), h = frames[i].image->height();
        // Padding counts on both sides: at width 256 the widest frame that fits is 252.
        if (w + 2 * pad > width) return -1;
        // The shelf is full, so the next one starts below the tallest frame of this one.
        if (x + w + pad > width) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        at[i] = {x, y};
        x += w + pad;
        shelf = std::max(shelf, h);
    }
    // The last shelf is still open and must be added. Frames of 100x50 and 100x40 at width 256
    // land at (2,2) and (104,2), giving 2 + 50 + 2 = 54.
    return y + shelf + pad;
}

} // namespace

void writeAtlas(Output& out, const std::string& dir, const std::string& base,
                const std::vector<Frame>& frames) {
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting by height wastes little space above the shorter frames of a shelf. Being stable, it
    // keeps equal heights in input order, so the same input gives the same sheet.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return frames[a].image->height() > frames[b].image->height();
    });
    // The narrowest power-of-two width that keeps the sheet no taller than it is wide.
    std::vector<Placed> at;
    int width = 256, height = -1;
    for (; width <= 4096; width *= 2) {
        height = pack(frames, order, width, at);
        // A result of -1 fails this test too, so a frame too wide for this trial moves on to the
        // next width. An empty list passes at once with height 4.
        if (height > 0 && height <= width) break;
    }
    if (height <= 0) throw std::runtime_error("frames of " + dir + " do not fit a 4096 texture");
    // Rounds up to a multiple of 4: 54 becomes 56, and 56 stays.
    height = (height + 3) / 4 * 4;

    Canvas sheet(width, height);
    for (size_t i = 0; i < frames.size(); ++i) {
        cairo_set_source_surface(sheet.cr(), frames[i].image->surface(), at[i].x, at[i].y);
        cairo_paint(sheet.cr());
    }
    const std::string png = base + ".png";
    out.png(dir + "/" + png, sheet);

    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n    <dict>\n"
      << "        <key>frames</key>\n        <dict>\n";
    // Frames are neither trimmed nor turned, so the offset is zero and the source size equals the
    // packed size.
    for (size_t i = 0; i < frames.size(); ++i) {
        int w = frames[i].image->width(), h = frames[i].image->height();
        x << "            <key>" << frames[i].name << "</key>\n            <dict>\n"
          << "                <key>frame</key>\n                <string>{{" << at[i].x << "," << at[i].y
          << "},{" << w << "," << h << "}}</string>\n"
          << "                <key>offset</key>\n                <string>{0,0}</string>\n"
          << "                <key>rotated</key>\n                <false/>\n"
          << "                <key>sourceColorRect</key>\n                <string>{{0,0},{" << w << "," << h
          << "}}</string>\n"
          << "                <key>sourceSize</key>\n                <string>{" << w << "," << h
          << "}</string>\n"
          << "            </dict>\n";
    }
    x << "        </dict>\n        <key>metadata</key>\n        <dict>\n"
      << "            <key>format</key>\n            <integer>2</integer>\n"
      << "            <key>realTextureFileName</key>\n            <string>" << png << "</string>\n"
      << "            <key>size</key>\n            <string>{" << width << "," << height << "}</string>\n"
      << "            <key>textureFileName</key>\n            <string>" << png << "</string>\n"
      << "        </dict>\n    </dict>\n</plist>\n";
    out.text(dir + "/" + base + ".plist", x.str());
}

} // namespace ag
