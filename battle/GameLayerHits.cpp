// Hits, monster death and diamonds: the per-frame hit check over the bullets in flight, and the kill
// handling that pays the reward, explodes and removes the monster.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "data/GameData.h"
#include "data/Sounds.h"
#include "engine/anim/AnimatedNode.h"
#include "engine/render/Sprite.h"

#include <algorithm>

using namespace game;

void GameLayer::monsterAttackedCheck() {
    if (mSkillLanding) {
        // The landing frame is the skill's alone: no bullet moves or hits in it.
        mSkillLanding = false;
        landTankSkill();
        return;
    }
    mTargetMonster = mMonsters.empty() ? nullptr : getTempAttackedMonster();

    // Every bullet is visited once, in order; those that leave the flight are dropped afterwards.
    std::vector<mf::Ref<Bullet>>& flying = mFlyingBullets;
    flying.swap(mBullets);
    std::vector<mf::Ref<Bullet>>& kept = mKeptBullets;
    kept.reserve(flying.size());
    for (auto& bullet : flying) {
        if (!mTargetMonster) {
            // It stays on screen, motionless, until the next frame takes it off.
            mRemoveBullets.push_back(bullet);
            continue;
        }
        Monster* target = mTargetMonster;
        bullet->flyTowards(target->getPosition());
        if (!bullet->hits(target->getPosition())) {
            kept.push_back(bullet);
            continue;
        }
        const int hurt = bullet->getTankBulletHurt();
        target->setMonsterHp(hurt);
        target->bloodLossTip(this, hurt);
        playSound(Sound::BulletHit);
        bullet->removeFromParent();
        if (target->getMonsterHp() < 0) {
            killMonster(target);
            mTargetMonster = nullptr;
        }
    }
    mBullets.swap(kept);
    // As lists of this call would go: what was added to the flight meanwhile, then the flight.
    kept.clear();
    flying.clear();
}

// The reward is booked at once; the flying diamond is only for show. removeMonster comes last
// because the steps before it read the monster's type, stats and position.
void GameLayer::killMonster(Monster* monster) {
    mf::Ref<Monster> keep(monster);
    GameData* data = GameData::getInstance();
    const int amount = data->addDiamondAmount(monster->getMonsterStats().reward);
    setDiamondLabel(amount);
    // The type counts from 0 and kFirstBossType from 1, hence the + 1.
    playSound(monster->getMonsterType() + 1 >= kFirstBossType ? Sound::BossExplosion
                                                              : Sound::MonsterExplosion);
    monsterDiedAction(monster);
    addDiamondTip(monster);
    removeMonster(monster);
}

void GameLayer::monsterDiedAction(Monster* monster) {
    playExplosion(monster->getMonsterStats().boomFile, monster->getPosition());
}

void GameLayer::playExplosion(const char* file, mf::Vec2 at) {
    auto boom = mf::AnimatedNodeLoader::createNode(file);
    boom->setPosition(at);
    addChild(boom, 1);
    if (auto timeline = mf::AnimatedNodeLoader::createTimeline(file)) {
        timeline->play("D1", false);
        // A plain pointer, because a Ref held in the callback would keep the node alive through
        // its own timeline.
        mf::Node* raw = boom.get();
        timeline->setLastFrameCallFunc([raw] { raw->removeFromParent(); });
        boom->runAction(timeline);
    } else {
        // Without a timeline no last frame would ever come to remove the node.
        boom->removeFromParent();
    }
}

void GameLayer::addDiamondTip(Monster* monster) {
    mf::Sprite* diamond = nodes::addSprite(
        this, kDiamondTipPicture, {monster->getPositionX(), monster->getPositionY() + kDiamondTipRise});
    if (!diamond) return;
    diamond->runAction(mf::sequence(mf::MoveTo::create(kDiamondTipSeconds, kDiamondTipTarget),
                                    mf::CallFunc::create([this](mf::Node* n) { removeDiamondTip(n); })));
}

void GameLayer::removeDiamondTip(mf::Node* sprite) {
    playSound(Sound::DiamondArrives);
    if (sprite) sprite->removeFromParent();
}

void GameLayer::removeMonster(Monster* monster) {
    // mTargetMonster owns nothing and must not outlast the monster's place in mMonsters.
    if (mTargetMonster == monster) mTargetMonster = nullptr;
    // Keeps the monster alive while both the layer and mMonsters let go of it.
    mf::Ref<Monster> keep(monster);
    monster->removeFromParent();
    mMonsters.erase(std::remove_if(mMonsters.begin(), mMonsters.end(),
                                   [&](const mf::Ref<Monster>& m) { return m.get() == monster; }),
                    mMonsters.end());
}
