// The skill effect singleton.
#include "battle/TankSkill.h"

#include "data/Numbered.h"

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
    if (!layer || skill < 0 || skill > 5) return;
    std::string file = numbered("csb/effect%d/%d.csb", skill + 1, skill + 1);
    auto node = mf::AnimatedNodeLoader::createNode(file);
    node->setPosition(640, 360);
    layer->addChild(node, 0, "SkillNode");
    mSkillAction = mf::AnimatedNodeLoader::createTimeline(file);
    if (!mSkillAction) return;
    mSkillAction->play("D1", true);
    node->runAction(mSkillAction);
}
