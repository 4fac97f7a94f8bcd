// The skill effect singleton: whether a skill effect is running, and the effect node it plays.
#pragma once
#include "engine/anim/AnimatedNode.h"
#include "engine/core/Node.h"

class TankSkill {
  public:
    // Held by the engine's owner of process-wide objects; a reset of it starts a fresh one.
    static TankSkill* getInstance();

    bool getSkillState() const { return mSkillState; }
    void setSkillState(bool state) { mSkillState = state; }
    // Plays skill k's full-screen effect on the layer, as the child "SkillNode" at (640, 360).
    void createTankSkill(mf::Node* layer, int skill);

    mf::Ref<mf::Timeline> mSkillAction;
    bool mSkillState = false;
};
