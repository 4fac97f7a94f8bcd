// The battle clock: the per-frame update in its fixed order, the opening count-down, victory, and
// the per-frame steps on monsters and defenders.
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/Person.h"
#include "battle/PersonTable.h"
#include "data/GameData.h"
#include "data/Numbered.h"
#include "engine/anim/AnimatedNode.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "panels/MyBox.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace game;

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

void GameLayer::myUpdate(float) {
    if (mCutDownNum >= 1) {
        --mCutDownNum;
        if (auto* label = getChildByName<mf::Label>("CutDownLabel"))
            label->setString(std::to_string(mCutDownNum));
        if (mCutDownNum <= 1) {
            scheduleOnce("clearPersonWord", kClearWordSeconds, [this](float dt) { clearPersonWord(dt); });
            removeChildByName("OkTip");
        }
        return;
    }
    if (!getChildByName("ExitBox") && !getChildByName("BuyDiamondBox") && !getChildByName("GameOverBox") &&
        !getChildByName("CreateTankBox"))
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
    data->setPassLevel(data->getPassLevel() <= 19 ? data->getPassLevel() + 1 : 20);
    pauseGame();
    mGameOverFocus = 1;
    mIsWin = true;
    MyBox::getInstance()->getGameOverBox(this, 0);
}

void GameLayer::updateHeroBlood() {
    auto* bar = getChildByName<mf::ProgressTimer>("HeroBlood");
    if (!bar) return;
    int sum = 0;
    for (auto& p : mPersons)
        sum += std::max(0, p->getPersonHp() < 1 ? 0 : p->getPersonHp());
    bar->setPercentage(static_cast<float>(sum) / kBloodBarFull * 100.0f);
}

void GameLayer::updateMonster() {
    // Index walk: a monster that enters the castle leaves the list without skipping the next one.
    for (size_t i = 0; i < mMonsters.size();) {
        mf::Ref<Monster> m = mMonsters[i];
        int floor = m->getMonsterFloor();
        const PersonInfo* info = personInfo(floor - 1);
        const MonsterStats* stats = monsterStats(m->getMonsterType() + 1);
        if (!info || !stats) {
            m->walk();
            ++i;
            continue;
        }
        float reach = stats->isRanged() ? info->rangedReach : info->meleeReach;
        bool defenderDead = floor - 1 < static_cast<int>(mPersons.size()) && mPersons[floor - 1]->getState();
        if (m->getPositionX() > reach) {
            m->walk();
        } else if (defenderDead) {
            m->walk();
            if (floor == 3) {
                removeMonster(m.get()); // entered the castle; no reward
                continue;
            }
        }
        // A monster in reach of a living defender stands there; its attacks come with the combat rules.
        ++i;
    }
}

void GameLayer::personAttackedCheck() {
    // Hits on defenders come with the combat rules; pending hits are taken out so they never pile up.
    mPersonHits.clear();
}

void GameLayer::createTankBullet(int type) {
    if (type < 0 || type >= 6 || !mTankTypeBuilt[type]) return;
}

void GameLayer::monsterAttackedCheck() {
    if (mSkillLanding) {
        // Skills land with the combat rules; a landing frame moves no bullet.
        mSkillLanding = false;
        return;
    }
    mTargetMonster = mMonsters.empty() ? nullptr : getTempAttackedMonster();
    // Bullets fly with the tanks; until then a bullet without a target is taken out of flight.
    if (!mTargetMonster) {
        for (auto& b : mBullets)
            mRemoveBullets.push_back(b);
        mBullets.clear();
    }
}

Monster* GameLayer::getTempAttackedMonster() {
    Monster* best = nullptr;
    float bestDistance = 0;
    for (size_t i = 0; i < mMonsters.size(); ++i) {
        Monster* m = mMonsters[i].get();
        mf::Node* defender = getChildByName(numbered("Person-%d", m->getMonsterFloor() - 1));
        if (!defender) {
            if (i == 0) return m; // the first monster's floor has lost its defender
            continue;
        }
        float distance = std::abs(m->getPositionX() - defender->getPositionX());
        if (!best || distance < bestDistance) {
            best = m;
            bestDistance = distance;
        }
    }
    return best ? best : mMonsters.front().get();
}

void GameLayer::killMonster(Monster* monster) {
    mf::Ref<Monster> keep(monster);
    GameData* data = GameData::getInstance();
    const MonsterStats* stats = monsterStats(monster->getMonsterType() + 1);
    int amount = data->addDiamondAmount(stats ? stats->reward : 0);
    if (auto* label = getChildByName<mf::Label>("DiamondLabel")) label->setString(std::to_string(amount));
    monsterDiedAction(monster);
    addDiamondTip(monster);
    removeMonster(monster);
}

void GameLayer::monsterDiedAction(Monster* monster) {
    const MonsterStats* stats = monsterStats(monster->getMonsterType() + 1);
    const char* file = stats ? stats->boomFile : "csb/boom1/1.csb";
    auto boom = mf::AnimatedNodeLoader::createNode(file);
    boom->setPosition(monster->getPosition());
    addChild(boom, 1);
    if (auto timeline = mf::AnimatedNodeLoader::createTimeline(file)) {
        timeline->play("D1", false);
        mf::Node* raw = boom.get();
        timeline->setLastFrameCallFunc([raw] { raw->removeFromParent(); });
        boom->runAction(timeline);
    } else {
        boom->removeFromParent();
    }
}

void GameLayer::addDiamondTip(Monster* monster) {
    auto diamond = mf::Sprite::create("gamelayer/diamond.png");
    diamond->setPosition(monster->getPositionX(), monster->getPositionY() + kDiamondTipRise);
    addChild(diamond);
    diamond->runAction(mf::sequence(mf::MoveTo::create(kDiamondTipSeconds, kDiamondTipTarget),
                                    mf::CallFunc::create([](mf::Node* n) { n->removeFromParent(); })));
}

void GameLayer::removeMonster(Monster* monster) {
    if (mTargetMonster == monster) mTargetMonster = nullptr;
    mf::Ref<Monster> keep(monster);
    monster->removeFromParent();
    mMonsters.erase(std::remove_if(mMonsters.begin(), mMonsters.end(),
                                   [&](const mf::Ref<Monster>& m) { return m.get() == monster; }),
                    mMonsters.end());
}

void GameLayer::clearPersonWord(float) {
    for (int i = 0; i < 3; ++i) {
        removeChildByName(numbered("WordBg-%d", i));
        removeChildByName(numbered("WordLabel-%d", i));
    }
}
