// One of the three castle defenders: hit points, death, the short flinch after a hit, the timed shield.
#pragma once

#include "engine/core/Node.h"

class Person : public mf::Node {
  public:
    // index 0..2 (floor − 1); nullptr for any other index.
    static mf::Ref<Person> createPerson(int index);
    using mf::Node::init; // the set-up with an index adds to the plain one, it hides nothing
    bool init(int index);
    const char* className() const override { return "Person"; }

    int getPersonHp() const { return mPersonHp; }
    // Takes a damage amount and subtracts it.
    void setPersonHp(int value) { mPersonHp -= value; }
    void addPersonHp(int value) { mPersonHp += value; }
    // Sets the hit points outright (the heal skill caps them with it).
    void setPersonMaxHp(int value) { mPersonHp = value; }

    // true once the defender has fallen.
    bool getState() const { return mState; }
    void setState() { mState = true; }

    // false while flinching: a hit arriving then is lost.
    bool getAttackedState() const { return mAttackedState; }
    void setAttackedState(bool state) { mAttackedState = state; }

    bool getShieldState() const { return mShieldState; }
    // Shields for 4 s and shows the "Shield" picture; the timer runs on the defender.
    void setShieldState();
    void shieldFinish(float dt);

    // The flinch: a step back that ends 0.1 s later, when the defender can be hurt again.
    void startAction();
    void startActionFinish(float dt);

    void dumpFields(nlohmann::json& fields) const override;

  private:
    int mPersonHp = 300;
    bool mState = false;
    bool mAttackedState = true;
    bool mShieldState = false;
};
