// Collects the quads of one frame and hands them to the Renderer, batched by texture.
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
    // Sends the pending batch; called at the end of the frame and on a texture change.
    void flush();
    Renderer& renderer() { return mRenderer; }

  private:
    Vec2 toFrame(Vec2 design) const;
    void use(TextureId id);
    void addQuad(const Vec2 (&pos)[4], const Vec2 (&uv)[4], Color4B color);
    Renderer& mRenderer;
    View::Viewport mViewport;
    int mFrameW, mFrameH;
    Texture2D* mBatchTexture = nullptr;
    TextureId mBatchId = 0;
    std::vector<Vertex> mVertices;
    std::vector<int> mIndices;
    int mQuads = 0;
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
