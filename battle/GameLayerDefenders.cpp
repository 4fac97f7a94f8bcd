// Monster attacks and the castle's defenders: the per-frame monster step, melee and rays, the hits on
// defenders with flinch, shield and fall, the blood bar and the defenders' lines.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/Person.h"
#include "battle/PersonTable.h"
#include "data/Numbered.h"
#include "data/Sounds.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

#include <utility>

using namespace game;

// Carries the monsters' attacks to the defenders and shows the outcome. updateMonster() brings
// each monster to its floor's reach and lets it strike; a melee strike enters mPersonHits at once,
// a ray's only when it arrives, and personAttackedCheck() then applies the queue. A fallen
// defender leaves the layer but stays in mPersons, because floor f is looked up at index f - 1.
// The blood bar adds up the defenders' points and counts negative ones as 0.
void GameLayer::updateHeroBlood() {
    auto* bar = visibleChild(mHeroBloodNode);
    if (!bar) return;
    int sum = 0;
    for (auto& p : mPersons)
        sum += p->getPersonHp() < 1 ? 0 : p->getPersonHp();
    bar->setPercentage(static_cast<float>(sum) / kBloodBarFull * 100.0f);
}

void GameLayer::updateMonster() {
    // Index walk: only the visited monster can leave (into the castle), and then the next one
    // moves into its place, so every remaining monster is visited once.
    for (size_t i = 0; i < mMonsters.size();) {
        Monster* m = mMonsters[i].get();
        const int floor = m->getMonsterFloor();
        const int d = floor - 1;
        const PersonInfo* info = personInfo(d);
        if (!info) {
            m->walk();
            ++i;
            continue;
        }
        const float reach = m->getMonsterStats().isRanged() ? info->rangedReach : info->meleeReach;
        // The reach is an x position; standing at it or below it counts as arrived.
        if (m->getPositionX() > reach) {
            m->walk();
        } else if (d >= static_cast<int>(mPersons.size()) || mPersons[static_cast<size_t>(d)]->getState()) {
            m->walk();
            if (floor == 3) {
                removeMonster(m); // entered the castle; no reward
                continue;
            }
        } else if (!m->getIcedState()) {
            // An iced monster in reach neither walks nor strikes, and its attack count stands
            // still.
            monsterAttack(m, d);
        }
        ++i;
    }
}

// With an attackPeriod of 60, calls 1 to 59 only count; call 60 strikes and sets the count back to
// 0. The period must not be 0, as the count is divided by it.
void GameLayer::monsterAttack(Monster* monster, int defender) {
    const MonsterStats& stats = monster->getMonsterStats();
    const int cd = monster->getAttackCd() + 1;
    monster->setAttackCd(cd);
    if (cd % stats.attackPeriod != 0) return;
    monster->setAttackCd(0);
    monster->setMonsterAction("D2", false);
    if (stats.isRanged())
        rangeAttack(monster, defender, monster->getMonsterType());
    else
        mPersonHits.emplace_back(defender, stats.damage);
}

void GameLayer::rangeAttack(Monster* monster, int defender, int type) {
    // The type is looked up one higher, so type 0 asks for number 1; without stats no ray is
    // fired.
    const MonsterStats* stats = monsterStats(type + 1);
    if (!stats) return;
    const PersonInfo* target = personInfo(monster->getMonsterFloor() - 1);
    const float endX = target ? target->rayEndX : 0;
    const float mx = monster->getPositionX(), my = monster->getPositionY();
    mf::Sprite* ray = nodes::addSprite(this, kRayPicture, {mx + kRayStartX, my + kRayStartY});
    if (!ray) return;
    bool explodes = false;
    if (stats->attack == MonsterAttack::LowRay) {
        ray->setPosition(mx + kLowRayStartX, my + kLowRayStartY);
    } else if (stats->attack == MonsterAttack::ExplodingRay) {
        ray->setTexture(kExplodingRayPicture);
        explodes = true;
    }
    const int damage = stats->damage;
    // The callback holds the damage itself, not the monster, which may be gone before its ray
    // arrives.
    ray->runAction(mf::sequence(mf::MoveTo::create(kRaySeconds, {endX, my + kRayStartY}),
                                mf::CallFunc::create([this, defender, damage, explodes](mf::Node* n) {
                                    addMonsterBullet(n, defender, damage, explodes ? 1 : 0);
                                })));
}

void GameLayer::addMonsterBullet(mf::Node* ray, int defender, int damage, int explodes) {
    if (!ray) return;
    if (explodes) playExplosion(kRayBoomFile, {ray->getPositionX(), ray->getPositionY() - kRayBoomDrop});
    ray->removeFromParent();
    mPersonHits.emplace_back(defender, damage);
}

// Also true when mPersons is empty.
bool GameLayer::allDefendersDead() const {
    for (auto& p : mPersons)
        if (!p->getState()) return false;
    return true;
}

void GameLayer::personAttackedCheck() {
    // Hits added while these are applied wait for the next frame.
    std::vector<std::pair<int, int>>& hits = mHitsApplied;
    hits.swap(mPersonHits);
    for (auto [d, damage] : hits) {
        // Hits still queued after the last defender fell are dropped, so they cannot open the
        // defeat box again.
        if (allDefendersDead()) continue;
        if (d < 0 || d >= static_cast<int>(mPersons.size())) continue;
        mf::Ref<Person> p = mPersons[static_cast<size_t>(d)];
        // A hit that finds the shield up or the attacked state off is dropped, not kept for later.
        // setPersonHp() is handed the damage, not a new total.
        if (!p->getShieldState() && p->getAttackedState()) {
            p->setAttackedState(false);
            p->setPersonHp(damage);
            p->startAction();
            playSound(Sound::DefenderHit);
        }
        if (p->getPersonHp() >= 0) continue; // 0 is still alive
        p->setPersonMaxHp(0);
        // Must come before updatePersonWord() and allDefendersDead() below, which both go by this
        // state.
        p->setState();
        playSound(Sound::DefenderFalls);
        p->removeFromParent(); // it stays in mPersons
        updatePersonWord();
        if (allDefendersDead()) openGameOverBox(false);
        // The fallen defender's floor is open now: its monsters loop "D1" again, and
        // updateMonster() walks them on from the next frame.
        for (auto& m : mMonsters)
            if (m->getMonsterFloor() == d + 1) m->setMonsterAction("D1", true);
    }
    hits.clear();
}

void GameLayer::updatePersonWord() {
    for (int i = 0; i < kPersonCount && i < static_cast<int>(mPersons.size()); ++i) {
        if (!mPersons[static_cast<size_t>(i)]->getState()) addPersonWord(i);
    }
    scheduleOnce("clearPersonWord", kPersonWordSeconds, [this](float dt) { clearPersonWord(dt); });
}

void GameLayer::clearPersonWord(float) {
    for (int i = 0; i < kPersonCount; ++i) {
        removeChildByName(numbered("WordBg-%d", i));
        removeChildByName(numbered("WordLabel-%d", i));
    }
}
