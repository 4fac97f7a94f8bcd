// A horizontal bar progress node over a sprite: shows `percentage` of the picture from the midpoint.
#pragma once
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace mf {

class ProgressTimer : public Node {
  public:
    enum class Type { Bar };
    static Ref<ProgressTimer> create(Ref<Sprite> sprite);
    bool initWithSprite(Ref<Sprite> sprite);
    const char* className() const override { return "ProgressTimer"; }

    void setType(Type t) { mType = t; }
    // Midpoint (0,0) with change rate (1,0) grows from the left end to the right.
    void setMidpoint(Vec2 m) { mMidpoint = m; }
    Vec2 getMidpoint() const { return mMidpoint; }
    void setBarChangeRate(Vec2 r) { mRate = r; }
    Vec2 getBarChangeRate() const { return mRate; }
    void setPercentage(float p);
    float getPercentage() const { return mPercentage; }
    Sprite* getSprite() const { return mSprite.get(); }

    void draw(DrawContext& ctx, const Transform& world) override;
    void dumpProperties(nlohmann::json& out) const override;

  private:
    Ref<Sprite> mSprite;
    Type mType = Type::Bar;
    Vec2 mMidpoint{0, 0};
    Vec2 mRate{1, 0};
    float mPercentage = 0;
};

} // namespace mf
