// Tank: the animated body of a tank type and its shot counter.
#include "battle/Tank.h"

#include "battle/TankTable.h"
#include "engine/io/Log.h"

#include <nlohmann/json.hpp>

// Builds a tank's animated body for a valid type and switches it between the looping "D1" idle and
// a single "D2" firing run. The shot counter is only stored here; GameLayer::createTankBullet
// advances it, resets it and calls playFire.
mf::Ref<Tank> Tank::createTank(int type) {
    return mf::createWithInit<Tank>(type);
}

bool Tank::init(int type) {
    if (!mf::Node::init()) return false;
    const game::TankInfo* info = game::tankInfo(type);
    if (!info) {
        mf::log("Tank: no tank type %d (types are 0..%d)", type, game::kTankTypes - 1);
        return false;
    }
    mTankType = type;
    auto body = mf::AnimatedNodeLoader::createNode(info->file);
    addChild(body);
    mTankAction = mf::AnimatedNodeLoader::createTimeline(info->file);
    if (mTankAction) {
        mTankAction->play("D1", true);
        body->runAction(mTankAction);
    }
    return true;
}

void Tank::playFire() {
    if (!mTankAction) return;
    mTankAction->play("D2", false);
    mf::Timeline* timeline = mTankAction.get();
    // The callback holds a plain pointer, because a counted reference stored inside the timeline
    // would keep the timeline alive through itself.
    mTankAction->setLastFrameCallFunc([timeline] {
        timeline->play("D1", true);
        // Cleared so the looping idle does not restart at each last frame.
        timeline->setLastFrameCallFunc(nullptr);
    });
}

void Tank::dumpFields(nlohmann::json& fields) const {
    fields["mTankAction"] = mTankAction ? mTankAction->currentAnimation() : std::string();
    fields["mTankType"] = mTankType;
    fields["mTankSpeed"] = mTankSpeed;
}
