// One zombie or boss on the battle map: walks left along its floor, is conveyed up at the end, can be frozen.
#pragma once

#include "battle/MonsterTable.h"
#include "engine/anim/AnimatedNode.h"
#include "engine/core/Node.h"

#include <string>

class Monster : public mf::Node {
  public:
    // type 1..12, floor 1..3; nullptr when either is out of range.
    static mf::Ref<Monster> createMonster(int type, int floor);
    using mf::Node::init; // the set-up with a type and floor adds to the plain one, it hides nothing
    bool init(int type, int floor);
    const char* className() const override { return "Monster"; }

    int getMonsterHp() const { return mMonsterHp; }
    // Takes a damage amount, not a new value; hit points may go below 0.
    void setMonsterHp(int value) { mMonsterHp -= value; }

    // One frame of movement; called by the battle layer for every monster that does not attack.
    void walk();
    // Moves the monster to the right end of the next floor up and drops it out of the hole there.
    void convey();
    void conveyFinish();

    int getMonsterFloor() const { return mMonsterFloor; }
    // 0-based: the type given to createMonster minus 1.
    int getMonsterType() const { return mMonsterType; }
    // The table row of its type: attack, damage, period, reward, explosion.
    const game::MonsterStats& getMonsterStats() const {
        return game::kMonsterStats[static_cast<size_t>(mMonsterType)];
    }

    bool getIcedState() const { return mIcedState; }
    // Freezes the monster for 4 s; the timer runs on the monster, so pausing it stops the thaw.
    void setIceState();
    void icedStateFinish(float dt);

    int getAttackCd() const { return mAttackCd; }
    void setAttackCd(int value) { mAttackCd = value; }

    void setMonsterAction(const std::string& name, bool loop);

    // A floating damage number above the monster, added to the given layer.
    void bloodLossTip(mf::Node* layer, int damage);
    // The number outlives the monster that showed it, so its removal needs no monster.
    static void removeBloodLossTip(mf::Node* tip);

    void dumpFields(nlohmann::json& fields) const override;

  private:
    mf::Ref<mf::Timeline> mMonsterAction;
    int mMonsterType = 0;
    int mMonsterFloor = 0;
    int mMonsterHp = 0;
    bool mIcedState = false;
    bool mConveying = false;
    int mAttackCd = 0;
};
