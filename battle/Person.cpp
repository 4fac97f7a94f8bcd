// Person: a defender's picture, hit points, flinch and shield timers.
#include "battle/Person.h"

#include "battle/PersonTable.h"
#include "engine/io/Log.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kShieldName = "Shield";
constexpr const char* kShieldKey = "shieldFinish";
// A key apart from the shield's, so cancelling a flinch leaves a running shield timer alone.
constexpr const char* kFlinchKey = "startActionFinish";
} // namespace

mf::Ref<Person> Person::createPerson(int index) {
    return mf::createWithInit<Person>(index);
}

bool Person::init(int index) {
    if (!mf::Node::init()) return false;
    const game::PersonInfo* info = game::personInfo(index);
    if (!info) {
        mf::log("Person: no defender %d (defenders are 0..%d)", index, game::kPersonCount - 1);
        return false;
    }
    addChild(mf::Sprite::create(info->picture));
    mPersonHp = game::kPersonStartHp;
    mState = false;
    // True means the defender can be hurt, so a new defender is open to the first hit.
    mAttackedState = true;
    mShieldState = false;
    return true;
}

void Person::setShieldState() {
    mShieldState = true;
    // The lookup by name keeps a repeated call from stacking a second picture.
    if (!getChildByName(kShieldName)) addChild(mf::Sprite::create(game::kShieldPicture), 0, kShieldName);
    scheduleOnce(kShieldKey, game::kShieldSeconds, [this](float dt) { shieldFinish(dt); });
}

void Person::shieldFinish(float) {
    mShieldState = false;
    removeChildByName(kShieldName);
}

// This does not touch mAttackedState: whoever wants hits blocked during the flinch clears it, and
// startActionFinish sets it again.
void Person::startAction() {
    unschedule(kFlinchKey);
    setPositionX(getPositionX() - game::kFlinchDistance);
    scheduleOnce(kFlinchKey, game::kFlinchSeconds, [this](float dt) { startActionFinish(dt); });
}

void Person::startActionFinish(float) {
    // The step is relative and must equal the one in startAction: a defender at x 375 goes to 370
    // and returns to 375.
    setPositionX(getPositionX() + game::kFlinchDistance);
    mAttackedState = true;
}

void Person::dumpFields(nlohmann::json& fields) const {
    fields["mPersonHp"] = mPersonHp;
    fields["mState"] = mState;
    fields["mAttackedState"] = mAttackedState;
    fields["mShieldState"] = mShieldState;
}
