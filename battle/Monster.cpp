// Monster: creation from the type table, walking, conveying between floors, ice, damage numbers.
#include "battle/Monster.h"
#include "app/NodeBuilders.h"

#include "battle/MonsterTable.h"
#include "engine/core/Action.h"
#include "engine/io/Log.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kIceKey = "icedStateFinish";
} // namespace

mf::Ref<Monster> Monster::createMonster(int type, int floor) {
    return mf::createWithInit<Monster>(type, floor);
}

// Type and floor are both checked before any child is added. The monster still needs a position
// and a convey call from its creator before it stands on its real floor.
bool Monster::init(int type, int floor) {
    if (!mf::Node::init()) return false;
    const game::MonsterStats* stats = game::monsterStats(type);
    if (!stats) {
        mf::log("Monster: no monster type %d (types are 1..%d)", type, game::kMonsterTypes);
        return false;
    }
    if (floor < 1 || floor > static_cast<int>(game::kConveyTargets.size())) {
        mf::log("Monster: no floor %d for monster type %d (floors are 1..3)", floor, type);
        return false;
    }
    mMonsterType = type - 1;
    // The spawn convey raises this to the real floor.
    mMonsterFloor = floor - 1;

    addChild(mf::AnimatedNodeLoader::createNode(stats->file), 0, "MonsterNode");
    mMonsterAction = mf::AnimatedNodeLoader::createTimeline(stats->file);
    // A type without a timeline is still created and walks unanimated; setMonsterAction makes the
    // same check.
    if (mMonsterAction) {
        mMonsterAction->play("D1", true);
        if (mf::Node* body = getChildByName("MonsterNode")) body->runAction(mMonsterAction);
    }
    mMonsterHp = stats->hp;
    return true;
}

void Monster::walk() {
    // The monster is a child of the battle layer, which sits at the origin: this is screen space.
    mf::Vec2 pos = getPosition();
    // The drop belongs to the MoveBy started in convey; steps to the left resume once conveyFinish
    // clears the flag.
    if (mConveying) return;
    // Reaching the end of the floor conveys even a frozen monster.
    if (pos.x <= game::kMonsterLeftLimit) {
        // On the top floor convey returns at once, so the monster is held at the limit however
        // often this is called.
        convey();
        return;
    }
    if (mIcedState) return;
    // At a step of 1.5 the way from x 1020 to 270 takes 500 frames, and the next call conveys.
    setPositionX(pos.x - getMonsterStats().step);
}

void Monster::convey() {
    // The top floor has nothing above it: the monster stays at the left end.
    if (mMonsterFloor > 2) return;
    // The old floor number, counted from 1, is also the row of the floor above, counted from 0.
    // Leaving floor 1 reads row 1: the monster appears at (1020, 350) and drops to y 330. A spawn
    // on floor 1 goes from 0 to 1 through row 0.
    int from = mMonsterFloor;
    mMonsterFloor = from + 1;
    mConveying = true;
    const game::FloorPoint& target = game::kConveyTargets[from];
    setPosition(target.x, target.y);
    runAction(
        mf::sequence(mf::MoveBy::create(game::kConveySeconds, {0, -game::kConveyDrop}),
                     mf::CallFunc::create([](mf::Node* n) { static_cast<Monster*>(n)->conveyFinish(); })));
}

void Monster::conveyFinish() {
    mConveying = false;
}

// The freeze skill passes over monsters that are already iced, so it does not prolong a running
// freeze. Ice stops the steps in walk, while a drop already under way runs to its end.
void Monster::setIceState() {
    mIcedState = true;
    scheduleOnce(kIceKey, game::kIceSeconds, [this](float dt) { icedStateFinish(dt); });
}

void Monster::icedStateFinish(float) {
    mIcedState = false;
}

void Monster::setMonsterAction(const std::string& name, bool loop) {
    if (mMonsterAction) mMonsterAction->play(name, loop);
}

// The holder stays at its default position and the label takes the monster's own coordinates, so
// the layer given must share the coordinate space of the monster's parent.
void Monster::bloodLossTip(mf::Node* layer, int damage) {
    if (!layer) return;
    auto holder = mf::Node::create();
    nodes::addNumberLabel(holder, game::kHurtNumberFont, damage,
                          {getPositionX(), getPositionY() + game::kHurtNumberOffsetY});
    layer->addChild(holder);
    // The action runs on the holder, and the callback captures nothing and gets the node from the
    // action. The number rises from 10 to 60 above the monster's position, then removes itself.
    holder->runAction(mf::sequence(mf::MoveBy::create(game::kHurtNumberSeconds, {0, game::kHurtNumberRise}),
                                   mf::CallFunc::create([](mf::Node* n) { removeBloodLossTip(n); })));
}

void Monster::removeBloodLossTip(mf::Node* tip) {
    if (tip) tip->removeFromParent();
}

void Monster::dumpFields(nlohmann::json& fields) const {
    fields["mMonsterAction"] = mMonsterAction ? mMonsterAction->currentAnimation() : std::string();
    fields["mMonsterType"] = mMonsterType;
    fields["mMonsterFloor"] = mMonsterFloor;
    fields["mMonsterHp"] = mMonsterHp;
    fields["mIcedState"] = mIcedState;
    fields["mConveying"] = mConveying;
    fields["mAttackCd"] = mAttackCd;
}
