// A bare SDL software-renderer loop drawing given rectangles: the yardstick for our drawing overhead.
#pragma once
#include "engine/render/Image.h"

#include <memory>
#include <vector>

namespace benchsdl {

// One textured rectangle in frame pixels (top-left origin), from a source rectangle of an atlas.
struct Quad {
    int atlas;
    float sx, sy, sw, sh;
    float dx, dy, dw, dh;
};

class BareScene {
  public:
    BareScene(int width, int height, const std::vector<mf::Image>& atlases);
    ~BareScene();
    // Clears, draws each quad with one copy call, and waits for the pixels to land.
    void drawFrame(const std::vector<Quad>& quads);

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace benchsdl
