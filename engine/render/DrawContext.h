// Collects the quads of one frame and hands them to the Renderer, batched by texture: a quad joins an
// earlier batch of its texture, and that batch may move later, where no quad that would change places
// with it overlaps it, so the frame's pixels stay as drawn in order while the texture switches fewer
// times.
#pragma once
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <vector>

namespace mf {

class DrawContext {
  public:
    // Design pixels (origin bottom-left) are mapped into the view's show-all viewport.
    DrawContext(Renderer& renderer, const View::Viewport& viewport, int frameWidth, int frameHeight);
    // Draws `src` (texture pixels, top-left origin) of a texture as a quad covering the local
    // rectangle (0,0)-(w,h) transformed by `world`.
    void drawQuad(Texture2D* texture, const Rect& src, float w, float h, const Transform& world, Color4B tint,
                  bool rotated = false, bool flipX = false);
    void fillRect(const Transform& world, float w, float h, Color4B color);

    // Texture positions (texture pixels) of a picture's corners as seen on screen.
    struct Corners {
        Vec2 bottomLeft, bottomRight, topRight, topLeft;
    };
    // The corners of `src`; a rotated picture is stored turned 90 degrees clockwise in its atlas.
    static Corners pictureCorners(const Rect& src, bool rotated, bool flipX);
    // Draws the local rectangle (x0,y0)-(x1,y1) (y up) showing the part of the picture given by
    // fractions (fx0,fy0)-(fx1,fy1) of `corners` (fractions measured from the bottom-left, y up).
    void drawPart(Texture2D* texture, const Corners& corners, float x0, float y0, float x1, float y1,
                  float fx0, float fy0, float fx1, float fy1, const Transform& world, Color4B tint);
    // Quads sent so far (after culling); for tests and benchmarks.
    int quadCount() const { return mQuads; }
    // Sends the pending batches in order; called at the end of the frame.
    void flush();
    Renderer& renderer() { return mRenderer; }

  private:
    Vec2 toFrame(Vec2 design) const;
    // Frame-pixel bounds of a quad, widened by a pixel for the rasterisers' rounding.
    struct Bounds {
        float x0, y0, x1, y1;
        bool overlaps(const Bounds& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    struct Quad {
        Vertex corners[4];
        Bounds box;
        int next; // the next quad of its batch, in drawing order; -1 after the last
    };
    struct Batch {
        TextureId id;
        Bounds all;
        int first, last, count; // its quads, as a list through Quad::next
    };
    bool touches(const Batch& b, const Bounds& box) const;
    bool touches(const Batch& a, const Batch& b) const;
    Batch& batchFor(TextureId id, const Bounds& box);
    void addQuad(TextureId id, const Vec2 (&pos)[4], const Vec2 (&uv)[4], Color4B color);
    Renderer& mRenderer;
    View::Viewport mViewport;
    int mFrameW, mFrameH;
    // The renderer's, kept from frame to frame: a frame's drawing allocates nothing once earlier
    // frames have made room.
    FrameStorage& mStorage;
    int mQuads = 0;
    friend struct FrameStorage;
};

// What DrawContext keeps between frames (the renderer holds it): every quad of the frame in drawing
// order, the batches they join, and one batch's corners and indices on their way to the renderer.
struct FrameStorage {
    std::vector<DrawContext::Quad> quads;
    std::vector<DrawContext::Batch> batches;
    std::vector<Vertex> vertices;
    std::vector<int> indices; // 0,1,2,0,2,3 for every quad so far: each batch sends a prefix
    // False sends the quads in drawing order, only consecutive ones of a texture together (tests and
    // benchmarks compare the two).
    bool byTexture = true;
};

// Draws the running scene into the renderer and ends the frame (presents a window): the node tree
// inside the show-all viewport, then black letterbox borders over anything that spilled out.
void renderFrame(Renderer& renderer, int frameWidth, int frameHeight);
// The same without ending the frame, so that it can be read back first.
void drawFrame(Renderer& renderer, int frameWidth, int frameHeight);
// Renders the running scene into `renderer` at the given frame size and reads the frame back.
bool captureFrame(Renderer& renderer, int width, int height, Image& out);
// Where the design area of the running view lands on a frame of this size.
View::Viewport viewportFor(int frameWidth, int frameHeight);

} // namespace mf
