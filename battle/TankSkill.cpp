// The skill effect singleton.
#include "battle/TankSkill.h"

#include "battle/TankTable.h"

#include <memory>

namespace {
std::unique_ptr<TankSkill>& slot() {
    static std::unique_ptr<TankSkill> instance;
    return instance;
}
} // namespace

TankSkill* TankSkill::getInstance() {
    if (!slot()) slot() = std::make_unique<TankSkill>();
    return slot().get();
}

void TankSkill::resetInstance() {
    slot().reset();
}

void TankSkill::createTankSkill(mf::Node* layer, int skill) {
    const game::TankInfo* info = game::tankInfo(skill);
    if (!layer || !info) return;
    const char* file = info->skillEffect;
    auto node = mf::AnimatedNodeLoader::createNode(file);
    node->setPosition(640, 360);
    layer->addChild(node, 0, "SkillNode");
    mSkillAction = mf::AnimatedNodeLoader::createTimeline(file);
    if (!mSkillAction) return;
    mSkillAction->play("D1", true);
    node->runAction(mSkillAction);
}
