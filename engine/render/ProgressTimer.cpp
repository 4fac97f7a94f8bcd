// ProgressTimer: shows part of its sprite's picture, sized by the percentage along the change rate.
#include "engine/render/ProgressTimer.h"

#include "engine/render/DrawContext.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mf {

Ref<ProgressTimer> ProgressTimer::create(Ref<Sprite> sprite) {
    Ref<ProgressTimer> p(new ProgressTimer());
    if (!p->initWithSprite(std::move(sprite))) return nullptr;
    return p;
}

bool ProgressTimer::initWithSprite(Ref<Sprite> sprite) {
    if (!sprite) return false;
    mSprite = std::move(sprite);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(mSprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float p) {
    mPercentage = std::clamp(p, 0.0f, 100.0f);
}

void ProgressTimer::draw(DrawContext& ctx, const Transform& world) {
    if (!mSprite || !mSprite->getTexture() || !mSprite->isVisible()) return;
    // The content box of the sprite: [0,1] on each axis. On an axis with change rate r the shown
    // extent is r * p + (1 - r), placed so that the midpoint stays fixed.
    const float alpha = mPercentage / 100.0f;
    float lo[2], hi[2];
    const float mid[2] = {std::clamp(mMidpoint.x, 0.0f, 1.0f), std::clamp(mMidpoint.y, 0.0f, 1.0f)};
    const float rate[2] = {std::clamp(mRate.x, 0.0f, 1.0f), std::clamp(mRate.y, 0.0f, 1.0f)};
    for (int a = 0; a < 2; ++a) {
        float extent = rate[a] * alpha + (1 - rate[a]);
        lo[a] = mid[a] * (1 - extent);
        hi[a] = lo[a] + extent;
    }
    if (hi[0] <= lo[0] || hi[1] <= lo[1]) return;

    // Clip the sprite's picture box (which may be trimmed inside its content box) to the shown part.
    const Size content = getContentSize();
    const Rect rect = mSprite->getTextureRect();
    const Vec2 q = mSprite->getQuadOrigin();
    const float qw = rect.size.width, qh = rect.size.height;
    if (qw <= 0 || qh <= 0) return;
    const float x0 = std::max(q.x, lo[0] * content.width), x1 = std::min(q.x + qw, hi[0] * content.width);
    const float y0 = std::max(q.y, lo[1] * content.height), y1 = std::min(q.y + qh, hi[1] * content.height);
    if (x1 <= x0 || y1 <= y0) return;
    const Color3B c = mSprite->getColor();
    ctx.drawPart(mSprite->getTexture(),
                 DrawContext::pictureCorners(rect, mSprite->isTextureRectRotated(), mSprite->isFlippedX()),
                 x0, y0, x1, y1, (x0 - q.x) / qw, (y0 - q.y) / qh, (x1 - q.x) / qw, (y1 - q.y) / qh, world,
                 Color4B{c.r, c.g, c.b, mSprite->getOpacity()});
}

void ProgressTimer::dumpProperties(nlohmann::json& out) const {
    out["percent"] = mPercentage;
}

} // namespace mf
