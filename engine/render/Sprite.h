// A picture on screen, centred on its position; its picture can be replaced at any time.
#pragma once
#include "engine/core/Node.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

#include <string>

namespace mf {

class Sprite : public Node {
  public:
    // From a picture file (PNG or JPEG) found through the search paths.
    static Ref<Sprite> create(const std::string& file);
    // From a frame of the sprite-frame cache.
    static Ref<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static Ref<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    Sprite();
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);
    const char* className() const override { return "Sprite"; }

    // Replaces the picture with another file; the sprite takes its size.
    void setTexture(const std::string& file);
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The file (or frame name) the sprite shows now.
    const std::string& getPicture() const { return mPicture; }
    Texture2D* getTexture() const { return mTexture.get(); }
    Rect getTextureRect() const { return mRect; }
    void setColor(Color3B c) { mColor = c; }
    Color3B getColor() const { return mColor; }
    void setOpacity(uint8_t a) { mOpacity = a; }
    uint8_t getOpacity() const { return mOpacity; }
    void setFlippedX(bool f) { mFlipX = f; }
    bool isFlippedX() const { return mFlipX; }
    bool isTextureRectRotated() const { return mRotated; }
    // Where the (possibly trimmed) picture sits inside the content box, y up.
    Vec2 getQuadOrigin() const { return mQuadOrigin; }

    void draw(DrawContext& ctx, const Transform& world) override;
    void dumpProperties(nlohmann::json& out) const override;

  protected:
    void showWholeTexture(Ref<Texture2D> texture);
    // What drawing reads first, together (see Node's fields); the picture's name only names it.
    Ref<Texture2D> mTexture;
    Rect mRect;
    Vec2 mQuadOrigin;
    Color3B mColor = Color3B::white();
    uint8_t mOpacity = 255;
    bool mRotated = false;
    bool mFlipX = false;
    std::string mPicture;
};

} // namespace mf
