// A tank bullet in flight: its damage, the tank type that fired it, and its flight towards the target.
#pragma once

#include "engine/core/Node.h"

class Bullet : public mf::Node {
  public:
    // type 0..5; nullptr for any other type.
    static mf::Ref<Bullet> createBullet(int type);
    using mf::Node::init; // the set-up with a type adds to the plain one, it hides nothing
    bool init(int type);
    const char* className() const override { return "Bullet"; }

    int getTankBulletHurt() const { return mTankBulletHurt; }
    int getTankBulletType() const { return mTankBulletType; }

    // One frame of flight towards a target standing at `target`: 3 px across, and up or down along
    // the line to it until it settles 42 to 46 px above the target's height.
    void flyTowards(mf::Vec2 target);
    // Whether the bullet's hit box overlaps or touches the hit box of a monster standing at `monster`.
    bool hits(mf::Vec2 monster) const;

    void dumpFields(nlohmann::json& fields) const override;

  private:
    int mTankBulletHurt = 0;
    int mTankBulletType = 0;
};
