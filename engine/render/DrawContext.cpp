// DrawContext: maps design pixels into the frame and batches quads by texture where order allows.
#include "engine/render/DrawContext.h"

#include "engine/core/Director.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace mf {

FrameStorage& Renderer::frameStorage() {
    if (!mFrameStorage) mFrameStorage = std::make_unique<FrameStorage>();
    return *mFrameStorage;
}

DrawContext::DrawContext(Renderer& renderer, const View::Viewport& viewport, int frameWidth, int frameHeight)
    : mRenderer(renderer), mViewport(viewport), mFrameW(frameWidth), mFrameH(frameHeight),
      mStorage(renderer.frameStorage()) {}

Vec2 DrawContext::toFrame(Vec2 p) const {
    return {mViewport.x + p.x * mViewport.scale, mViewport.y + mViewport.height - p.y * mViewport.scale};
}

// How many batches back a quad may move: enough for a battle's interleaved layers, while a frame of
// many small batches does not compare each quad with all of them.
constexpr size_t kLookBack = 24;

bool DrawContext::touches(const Batch& b, const Bounds& box) const {
    if (!b.all.overlaps(box)) return false;
    for (int q = b.first; q >= 0; q = mStorage.quads[size_t(q)].next)
        if (mStorage.quads[size_t(q)].box.overlaps(box)) return true;
    return false;
}

bool DrawContext::touches(const Batch& a, const Batch& b) const {
    if (!a.all.overlaps(b.all)) return false;
    for (int q = a.first; q >= 0; q = mStorage.quads[size_t(q)].next)
        if (touches(b, mStorage.quads[size_t(q)].box)) return true;
    return false;
}

// Blending is per pixel, so batches whose quads touch no common pixel may be drawn in either order.
// The quad joins the latest batch k of its texture: moving back past the batches after k that it does
// not touch, and taking batch k forward past those that touch neither it nor batch k, to just after
// the last batch that touches the quad.
DrawContext::Batch& DrawContext::batchFor(TextureId id, const Bounds& box) {
    std::vector<Batch>& batches = mStorage.batches;
    if (!mStorage.byTexture) {
        if (!batches.empty() && batches.back().id == id) return batches.back();
        return batches.emplace_back(Batch{id, box, -1, -1, 0});
    }
    const size_t stop = batches.size() > kLookBack ? batches.size() - kLookBack : 0;
    size_t lastTouching = batches.size(); // none yet
    for (size_t k = batches.size(); k-- > stop;) {
        Batch& b = batches[k];
        if (b.id == id) {
            if (lastTouching == batches.size()) return b;
            for (size_t j = k + 1; j <= lastTouching; ++j)
                if (touches(b, batches[j])) return batches.emplace_back(Batch{id, box, -1, -1, 0});
            std::rotate(batches.begin() + std::ptrdiff_t(k), batches.begin() + std::ptrdiff_t(k) + 1,
                        batches.begin() + std::ptrdiff_t(lastTouching) + 1);
            return batches[lastTouching];
        }
        if (lastTouching == batches.size() && touches(b, box)) lastTouching = k;
    }
    return batches.emplace_back(Batch{id, box, -1, -1, 0});
}

void DrawContext::addQuad(TextureId id, const Vec2 (&pos)[4], const Vec2 (&uv)[4], Color4B color) {
    float minX = pos[0].x, maxX = pos[0].x, minY = pos[0].y, maxY = pos[0].y;
    for (const Vec2& p : pos) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (maxX <= 0 || maxY <= 0 || minX >= mFrameW || minY >= mFrameH || minX == maxX || minY == maxY) return;
    const Bounds box{minX - 1, minY - 1, maxX + 1, maxY + 1};
    Batch& b = batchFor(id, box);
    const int index = static_cast<int>(mStorage.quads.size());
    Quad& q = mStorage.quads.emplace_back();
    for (int i = 0; i < 4; ++i)
        q.corners[i] = Vertex{pos[i].x, pos[i].y, uv[i].x, uv[i].y, color};
    q.box = box;
    q.next = -1;
    if (b.last >= 0)
        mStorage.quads[size_t(b.last)].next = index;
    else
        b.first = index;
    b.last = index;
    ++b.count;
    b.all = {std::min(b.all.x0, box.x0), std::min(b.all.y0, box.y0), std::max(b.all.x1, box.x1),
             std::max(b.all.y1, box.y1)};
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
    addQuad(id, pos, uv, tint);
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
    addQuad(0, pos, uv, color);
}

void DrawContext::flush() {
    FrameStorage& s = mStorage;
    for (const Batch& b : s.batches) {
        s.vertices.clear();
        for (int q = b.first; q >= 0; q = s.quads[size_t(q)].next)
            s.vertices.insert(s.vertices.end(), std::begin(s.quads[size_t(q)].corners),
                              std::end(s.quads[size_t(q)].corners));
        // Every batch's quads are numbered from its first corner, so all share one list of indices.
        for (int base = static_cast<int>(s.indices.size() / 6 * 4); s.indices.size() < size_t(b.count) * 6;
             base += 4)
            for (int i : {0, 1, 2, 0, 2, 3})
                s.indices.push_back(base + i);
        mRenderer.drawTriangles(b.id, s.vertices.data(), static_cast<int>(s.vertices.size()),
                                s.indices.data(), b.count * 6);
    }
    s.batches.clear();
    s.quads.clear();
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
