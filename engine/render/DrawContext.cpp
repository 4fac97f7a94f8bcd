// DrawContext: maps design pixels into the frame and batches consecutive quads of one texture.
#include "engine/render/DrawContext.h"

#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace mf {

DrawContext::DrawContext(Renderer& renderer, const View::Viewport& viewport, int frameWidth, int frameHeight)
    : mRenderer(renderer), mViewport(viewport), mFrameW(frameWidth), mFrameH(frameHeight) {
    mVertices.reserve(4 * 512);
    mIndices.reserve(6 * 512);
}

Vec2 DrawContext::toFrame(Vec2 p) const {
    return {mViewport.x + p.x * mViewport.scale, mViewport.y + mViewport.height - p.y * mViewport.scale};
}

void DrawContext::use(TextureId id) {
    if (id != mBatchId && !mVertices.empty()) flush();
    mBatchId = id;
}

void DrawContext::addQuad(const Vec2 (&pos)[4], const Vec2 (&uv)[4], Color4B color) {
    float minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
    for (const Vec2& p : pos) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= mFrameW || minY >= mFrameH || minX == maxX || minY == maxY) return;
    const int base = static_cast<int>(mVertices.size());
    for (int i = 0; i < 4; ++i)
        mVertices.push_back(Vertex{pos[i].x, pos[i].y, uv[i].x, uv[i].y, color});
    for (int i : {0, 1, 2, 0, 2, 3})
        mIndices.push_back(base + i);
    ++mQuads;
}

DrawContext::Corners DrawContext::pictureCorners(const Rect& src, bool rotated, bool flipX) {
    const float x = src.origin.x, y = src.origin.y, w = src.size.width, h = src.size.height;
    Corners c;
    if (rotated) {
        // The atlas holds the picture turned clockwise in an h x w box: its top edge runs down the right
        // side.
        c.topLeft = {x + h, y};
        c.topRight = {x + h, y + w};
        c.bottomRight = {x, y + w};
        c.bottomLeft = {x, y};
    } else {
        c.topLeft = {x, y};
        c.topRight = {x + w, y};
        c.bottomRight = {x + w, y + h};
        c.bottomLeft = {x, y + h};
    }
    if (flipX) {
        std::swap(c.topLeft, c.topRight);
        std::swap(c.bottomLeft, c.bottomRight);
    }
    return c;
}

void DrawContext::drawPart(Texture2D* texture, const Corners& c, float x0, float y0, float x1, float y1,
                           float fx0, float fy0, float fx1, float fy1, const Transform& world, Color4B tint) {
    if (!texture || tint.a == 0) return;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    TextureId id = texture->id(mRenderer);
    if (!id) return;
    // The picture maps affinely onto the quad, so any part is a bilinear blend of the corners.
    auto at = [&](float fx, float fy) {
        Vec2 bottom = c.bottomLeft + (c.bottomRight - c.bottomLeft) * fx;
        Vec2 top = c.topLeft + (c.topRight - c.topLeft) * fx;
        Vec2 p = bottom + (top - bottom) * fy;
        return Vec2{p.x / tw, p.y / th};
    };
    const Vec2 pos[4] = {toFrame(world.apply({x0, y0})), toFrame(world.apply({x1, y0})),
                         toFrame(world.apply({x1, y1})), toFrame(world.apply({x0, y1}))};
    const Vec2 uv[4] = {at(fx0, fy0), at(fx1, fy0), at(fx1, fy1), at(fx0, fy1)};
    use(id);
    mBatchTexture = texture;
    addQuad(pos, uv, tint);
}

void DrawContext::drawQuad(Texture2D* texture, const Rect& src, float w, float h, const Transform& world,
                           Color4B tint, bool rotated, bool flipX) {
    drawPart(texture, pictureCorners(src, rotated, flipX), 0, 0, w, h, 0, 0, 1, 1, world, tint);
}

void DrawContext::fillRect(const Transform& world, float w, float h, Color4B color) {
    if (color.a == 0) return;
    const Vec2 pos[4] = {toFrame(world.apply({0, 0})), toFrame(world.apply({w, 0})),
                         toFrame(world.apply({w, h})), toFrame(world.apply({0, h}))};
    const Vec2 uv[4] = {};
    use(0);
    mBatchTexture = nullptr;
    addQuad(pos, uv, color);
}

void DrawContext::flush() {
    if (!mVertices.empty())
        mRenderer.drawTriangles(mBatchId, mVertices.data(), static_cast<int>(mVertices.size()),
                                mIndices.data(), static_cast<int>(mIndices.size()));
    mVertices.clear();
    mIndices.clear();
}

View::Viewport viewportFor(int frameWidth, int frameHeight) {
    if (View* view = Director::getInstance().getView())
        return view->viewportFor(float(frameWidth), float(frameHeight));
    View fallback("");
    return fallback.viewportFor(float(frameWidth), float(frameHeight));
}

void drawFrame(Renderer& renderer, int frameWidth, int frameHeight) {
    const Color4B black{0, 0, 0, 255};
    renderer.beginFrame(frameWidth, frameHeight, black);
    const View::Viewport v = viewportFor(frameWidth, frameHeight);
    DrawContext ctx(renderer, v, frameWidth, frameHeight);
    Director::getInstance().drawScene(ctx);
    ctx.flush();
    renderer.setQuadsLastFrame(ctx.quadCount());
    // Borders last, so a node that reaches past the design area does not show in them.
    // Whole pixels: a border from a fractional edge would leave the frame's last row or column unfilled.
    const float left = std::floor(v.x), top = std::floor(v.y);
    const float right = std::ceil(v.x + v.width), bottom = std::ceil(v.y + v.height);
    if (left > 0) renderer.fillRect(0, 0, left, float(frameHeight), black);
    if (right < frameWidth) renderer.fillRect(right, 0, frameWidth - right, float(frameHeight), black);
    if (top > 0) renderer.fillRect(0, 0, float(frameWidth), top, black);
    if (bottom < frameHeight) renderer.fillRect(0, bottom, float(frameWidth), frameHeight - bottom, black);
}

void renderFrame(Renderer& renderer, int frameWidth, int frameHeight) {
    drawFrame(renderer, frameWidth, frameHeight);
    renderer.endFrame();
    // Pictures loaded ahead reach the renderer a few at a time, after the frame is shown, so the
    // frame that first draws them does not upload them and none of these frames runs long.
    constexpr double kUploadBudgetSeconds = 0.004;
    TextureCache::getInstance().uploadAhead(renderer, kUploadBudgetSeconds);
}

bool captureFrame(Renderer& renderer, int width, int height, Image& out) {
    drawFrame(renderer, width, height);
    bool ok = renderer.readPixels(out);
    renderer.endFrame();
    return ok;
}

} // namespace mf
