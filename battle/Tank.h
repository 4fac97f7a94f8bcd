// One of the player's tanks on its slot: its animated body and the frames counted since its last shot.
#pragma once

#include "engine/anim/AnimatedNode.h"
#include "engine/core/Node.h"

class Tank : public mf::Node {
  public:
    // type 0..5; nullptr for any other type.
    static mf::Ref<Tank> createTank(int type);
    using mf::Node::init; // the set-up with a type adds to the plain one, it hides nothing
    bool init(int type);
    const char* className() const override { return "Tank"; }

    int getTankType() const { return mTankType; }
    // Frames counted since the last shot (not the persistent speed value of the type).
    int getTankSpeed() const { return mTankSpeed; }
    void setTankSpeed(int frames) { mTankSpeed = frames; }

    // Plays the firing animation once, then idles again.
    void playFire();

    void dumpFields(nlohmann::json& fields) const override;

  private:
    mf::Ref<mf::Timeline> mTankAction;
    int mTankType = 0;
    int mTankSpeed = 0;
};
