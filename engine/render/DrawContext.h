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
    // Sends the pending batch; called at the end of the frame and on a texture change.
    void flush();
    Renderer& renderer() { return mRenderer; }

private:
    Renderer& mRenderer;
    View::Viewport mViewport;
    int mFrameW, mFrameH;
    Texture2D* mBatchTexture = nullptr;
    TextureId mBatchId = 0;
    std::vector<Vertex> mVertices;
    std::vector<int> mIndices;
};

// Draws the running scene into the renderer: letterbox borders, then the node tree.
void renderFrame(Renderer& renderer, int frameWidth, int frameHeight);

} // namespace mf
