// The battle clock: the per-frame update in its fixed order, the opening count-down, and victory.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/Sounds.h"

#include <string>

using namespace game;

// Runs the battle's time: a count-down leads to the start, and while mGameRunning is set each
// frame takes the same order of steps. Monsters strike before personAttackedCheck(), so a melee
// hit is handled in the frame it was dealt, and bullets set aside for removal leave before the
// tanks fire.
void GameLayer::update(float) {
    if (!mGameRunning) return;
    updateHeroBlood();
    updateMonster();
    personAttackedCheck();
    for (auto& bullet : mRemoveBullets)
        bullet->removeFromParent();
    mRemoveBullets.clear();
    if (!mMonsters.empty())
        for (int t = 0; t < 6; ++t)
            createTankBullet(t);
    monsterAttackedCheck();
}

// From 3, three ticks show 2, 1 and 0. The fourth starts the fight, unless an open box keeps
// mGameRunning down, schedules production and ends this timer.
void GameLayer::myUpdate(float) {
    if (mCutDownNum >= 1) {
        --mCutDownNum;
        nodes::setNumberText(this, "CutDownLabel", mCutDownNum);
        playSound(Sound::CountdownTick);
        if (mCutDownNum <= 1) {
            scheduleOnce("clearPersonWord", kClearWordSeconds, [this](float dt) { clearPersonWord(dt); });
            removeChildByName("OkTip");
        }
        return;
    }
    if (!getChildByName(kExitBox) && !getChildByName(kBuyDiamondBox) && !getChildByName(kGameOverBox) &&
        !getChildByName(kCreateTankBox))
        mGameRunning = true;
    if (getChildByName("CutDownLabel")) {
        removeChildByName("CutDownLabel");
        getMaxMonsterAmount();
        schedule("createMonster", kProductionSeconds, [this](float dt) { createMonster(dt); });
    }
    unschedule("myUpdate");
}

void GameLayer::victory() {
    if (mIsWin) return; // a battle is won once: one box, one pass level
    GameData* data = GameData::getInstance();
    {
        GameData::Transaction readAndWrite;
        // Level 19 becomes 20, and 20 stays 20.
        data->setPassLevel(data->getPassLevel() <= 19 ? data->getPassLevel() + 1 : 20);
    }
    openGameOverBox(true);
}
