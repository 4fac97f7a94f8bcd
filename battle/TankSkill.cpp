// The skill effect singleton.
#include "battle/TankSkill.h"

#include "battle/TankTable.h"
#include "engine/core/EngineState.h"

#include <memory>

// Puts a skill's looping effect on the layer at a fixed point, from one shared instance that also
// keeps the effect's timeline.
TankSkill* TankSkill::getInstance() {
    return &mf::EngineState::held<TankSkill>([] { return std::make_unique<TankSkill>(); });
}

void TankSkill::createTankSkill(mf::Node* layer, int skill) {
    const game::TankInfo* info = game::tankInfo(skill);
    if (!layer || !info) return;
    const char* file = info->skillEffect;
    auto node = mf::AnimatedNodeLoader::createNode(file);
    node->setPosition(640, 360);
    // GameLayer::useTankSkillFinish removes the effect by this name; the looping animation does
    // not end by itself.
    layer->addChild(node, 0, "SkillNode");
    mSkillAction = mf::AnimatedNodeLoader::createTimeline(file);
    if (!mSkillAction) return;
    mSkillAction->play("D1", true);
    node->runAction(mSkillAction);
}
