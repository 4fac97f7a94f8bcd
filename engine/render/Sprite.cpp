// Sprite: a picture from a file or a sprite frame, centred on its position.
#include "engine/render/Sprite.h"

#include "engine/io/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/render/TextureCache.h"

#include <nlohmann/json.hpp>

namespace mf {

Ref<Sprite> Sprite::create(const std::string& file) {
    Ref<Sprite> s(new Sprite());
    if (!s->initWithFile(file)) return nullptr;
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Ref<Sprite> s(new Sprite());
    s->setSpriteFrame(frameName);
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Ref<Sprite> s(new Sprite());
    if (!s->initWithSpriteFrame(frame)) return nullptr;
    return s;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

bool Sprite::initWithFile(const std::string& file) {
    setTexture(file);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::showWholeTexture(Ref<Texture2D> texture) {
    mTexture = std::move(texture);
    Size size = mTexture ? mTexture->getContentSize() : Size{};
    mRect = Rect(0, 0, size.width, size.height);
    mRotated = false;
    mQuadOrigin = {};
    setContentSize(size);
}

void Sprite::setTexture(const std::string& file) {
    // A missing file still gives a texture: the cache hands out its placeholder. The size comes from
    // the file's header; the pixels are decoded on a worker until the first draw needs them.
    showWholeTexture(TextureCache::getInstance().addImageDeferred(file));
    mPicture = file;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    mTexture = frame->texture;
    mRect = frame->rect;
    mRotated = frame->rotated;
    mPicture = frame->name;
    Size original = frame->originalSize;
    if (original.width <= 0 || original.height <= 0) original = mRect.size;
    // A trimmed frame sits in its original box shifted by its offset (y up) from the centre.
    mQuadOrigin = {(original.width - mRect.size.width) / 2 + frame->offset.x,
                   (original.height - mRect.size.height) / 2 + frame->offset.y};
    setContentSize(original);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
        setSpriteFrame(frame);
        return;
    }
    logOnce("frame:" + frameName,
            "sprite frame " + frameName + ": not in the sprite-frame cache; drawing a placeholder");
    showWholeTexture(TextureCache::getInstance().getPlaceholder());
    mPicture = frameName;
}

void Sprite::draw(DrawContext& ctx, const Transform& world) {
    if (!mTexture) return;
    Transform at = world.then(Transform{1, 1, mQuadOrigin.x, mQuadOrigin.y});
    ctx.drawQuad(mTexture.get(), mRect, mRect.size.width, mRect.size.height, at,
                 Color4B{mColor.r, mColor.g, mColor.b, mOpacity}, mRotated, mFlipX);
}

void Sprite::dumpProperties(nlohmann::json& out) const {
    out["picture"] = mPicture;
}

} // namespace mf
