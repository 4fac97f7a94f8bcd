// Tanks, bullets and targeting: placing a built tank, the firing cadence and the type-5 burst,
// and the choice of the common target.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/Person.h"
#include "battle/Tank.h"
#include "battle/TankTable.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Sounds.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace game;

namespace {

// Sets the flag again however the operation ends: key releases are dropped while it is clear.
class DoneGuard {
  public:
    explicit DoneGuard(bool& done) : mDone(done) { mDone = false; }
    ~DoneGuard() { mDone = true; }
    // A copy would set the flag from its own destructor while the operation is still running.
    DoneGuard(const DoneGuard&) = delete;
    DoneGuard& operator=(const DoneGuard&) = delete;

  private:
    bool& mDone;
};

} // namespace

// Every refusal comes before the diamonds are spent, and the slot and type records change only
// once the tank is on the layer.
void GameLayer::createTank() {
    DoneGuard done(mCreateTankDone);
    const int slot = mSelectIndex;
    if (slot < 0 || slot >= kTankTypes || mTankBoxIndex < 0 || mTankBoxIndex > 2) return;
    // Odd slots take types 3 to 5 and even slots 0 to 2: box index 1 gives type 4 on slot 3, but
    // type 1 on slot 2.
    const int type = slot % 2 == 1 ? mTankBoxIndex + 3 : mTankBoxIndex;
    const TankInfo& info = kTanks[static_cast<size_t>(type)];

    if (!spendDiamonds(kTankPrice[static_cast<size_t>(type)])) return;

    auto tank = Tank::createTank(type);
    if (!tank) return;
    const mf::Vec2 at = mCasePositions[static_cast<size_t>(slot)];
    tank->setPosition(at);
    addChild(tank, 0, numbered("Tank-%d", type));
    mTankNodes[type] = tank;

    nodes::addSprite(this, info.skillIcon,
                     {at.x + (type < 3 ? kTankIconLeftX : kTankIconRightX), at.y + kTankIconY});

    mSlotBuilt[slot] = true;
    mSlotTankType[slot] = type;
    // Opens the type to createTankBullet and requestTankSkill, which both turn down a type not
    // marked here.
    mTankTypeBuilt[type] = true;
    playSound(Sound::TankBuilt);
    setAfterCreateTankCaseIndex();
    removeChildByName(kCreateTankBox);
    resumeGame();
}

// Each call adds one to the tank's own counter, and a shot sets it back to 0. With a stored speed
// of 20 the interval is 60, so the 60th call after a shot fires.
void GameLayer::createTankBullet(int type) {
    if (type < 0 || type >= kTankTypes || !mTankTypeBuilt[type]) return;
    Tank* tank = visibleChild(mTankNodes[type]);
    if (!tank) return;
    const int counter = tank->getTankSpeed() + 1;
    tank->setTankSpeed(counter);
    // A stored speed is outside input: at its extremes three times it does not fit an int.
    const int64_t interval = int64_t{kFramesPerSpeedPoint} * mTankSpeedList[type];
    // The zero test must come first, since a remainder by 0 is undefined; a type with speed 0
    // never fires.
    if (interval == 0 || counter % interval != 0) return;
    tank->setTankSpeed(0);
    tank->playFire();
    addBullet(type, tank->getPosition());
    // A regular shot during a burst starts no second one. Ticks at 0.2, 0.4 and 0.6 s fire, and
    // the one at 0.8 s ends the burst.
    if (type == kBurstType && !mBurstRunning) {
        mBurstRunning = true;
        schedule("continuityShot", kBurstSeconds, [this](float dt) { continuityShot(dt); });
    }
}

void GameLayer::continuityShot(float) {
    if (mBurstCount >= kBurstShots) {
        mBurstRunning = false;
        mBurstCount = 0;
        unschedule("continuityShot");
        return;
    }
    // Counted even when no tank is visible, so the burst still ends on its fourth tick.
    ++mBurstCount;
    if (Tank* tank = visibleChild(mTankNodes[kBurstType])) addBullet(kBurstType, tank->getPosition());
}

void GameLayer::addBullet(int type, mf::Vec2 tankPosition) {
    auto bullet = Bullet::createBullet(type);
    if (!bullet) return;
    const TankInfo& info = kTanks[static_cast<size_t>(type)];
    bullet->setPosition(tankPosition.x + info.muzzleX, tankPosition.y + info.muzzleY);
    addChild(bullet);
    mBullets.push_back(bullet);
    playSound(Sound::Shot, type);
}

// Needs a non-empty mMonsters, which monsterAttackedCheck ensures. Distance is horizontal only:
// with defenders at x 375 and 475, a floor 2 monster at 650 (175 away) beats a floor 1 monster at
// 600 (225 away).
Monster* GameLayer::getTempAttackedMonster() {
    Monster* best = nullptr;
    float bestDistance = 0;
    for (size_t i = 0; i < mMonsters.size(); ++i) {
        Monster* m = mMonsters[i].get();
        const int d = m->getMonsterFloor() - 1;
        if (!defenderStands(d)) {
            // Only the front of the list wins this way, whatever the distances; later monsters on
            // a fallen floor are passed over.
            if (i == 0) return m; // the first monster's floor has lost its defender
            continue;
        }
        // Strictly nearer only: on equal distances the earlier monster keeps the target.
        const float distance = std::abs(m->getPositionX() - mPersons[static_cast<size_t>(d)]->getPositionX());
        if (!best || distance < bestDistance) {
            best = m;
            bestDistance = distance;
        }
    }
    return best ? best : mMonsters.front().get();
}

bool GameLayer::defenderStands(int index) const {
    // The range test guards the element access, as callers pass floor minus 1 unchecked.
    return index >= 0 && index < static_cast<int>(mPersons.size()) &&
           visibleChild(mPersons[static_cast<size_t>(index)]) != nullptr;
}

void GameLayer::setDiamondLabel(int amount) {
    nodes::setNumberText(this, "DiamondLabel", amount);
}
