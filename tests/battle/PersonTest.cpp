// Person: the defenders' table, hit point helpers, the flinch after a hit and the timed shield.
#include "battle/Person.h"
#include "battle/PersonTable.h"
#include "data/Texts.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"

#include "tests/app/LayerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using mf::Director;
using mf::Ref;

namespace {

// The tests share one way of putting a defender on the layer. Being there matters: the flinch and
// shield timers are driven by the frames of the scene.
class PersonTest : public LayerFixture {
  protected:
    // A defender standing at its place on the layer.
    Ref<Person> placed(int index) {
        auto p = Person::createPerson(index);
        // Defenders are numbered from 0, the same index as in the table, unlike the monsters'
        // floors and types.
        const auto& info = game::kPersons[index];
        p->setPosition(info.x, info.y);
        layer->addChild(p);
        return p;
    }
};

TEST_F(PersonTest, DefendersStartAliveWithFullHealthAndTheirPicture) {
    struct Row {
        float x, y;
        float melee, ranged, rayEnd;
    };
    // In all three rows the melee reach is x + 70 and the ray's end x + 60, as in 375, 445 and
    // 435. The ranged reach has no common offset, so moving a defender means changing several
    // columns together.
    const Row rows[] = {{375, 200, 445, 825, 435}, {475, 400, 545, 885, 535}, {270, 595, 340, 740, 330}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto p = Person::createPerson(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->getPersonHp(), 300);
        // This state is false while the defender lives and turns true through setState. The
        // attacked state works the other way round: true at rest, false during a flinch.
        EXPECT_FALSE(p->getState());
        EXPECT_TRUE(p->getAttackedState());
        EXPECT_FALSE(p->getShieldState());
        ASSERT_EQ(p->getChildrenCount(), 1u);
        auto* picture = dynamic_cast<mf::Sprite*>(p->getChildren()[0].get());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPicture(), "gamelayer/person-" + std::to_string(i) + ".png");

        const auto& info = game::kPersons[i];
        EXPECT_EQ(info.x, rows[i].x);
        EXPECT_EQ(info.y, rows[i].y);
        EXPECT_EQ(info.meleeReach, rows[i].melee);
        EXPECT_EQ(info.rangedReach, rows[i].ranged);
        EXPECT_EQ(info.rayEndX, rows[i].rayEnd);
        EXPECT_STREQ(info.picture, picture->getPicture().c_str());
    }
    EXPECT_EQ(game::words(game::defenderLine(0)).str(), "你们先走，我垫后!");
    EXPECT_EQ(game::words(game::defenderLine(1)).str(), "父皇，我好怕!");
    EXPECT_EQ(game::words(game::defenderLine(2)).str(), "父皇，僵尸来了!");
    for (int bad : {-1, 3, 7})
        EXPECT_FALSE(Person::createPerson(bad)) << bad;
    EXPECT_EQ(game::personInfo(3), nullptr);
}

// The names mislead: setPersonHp subtracts its argument, while setPersonMaxHp writes the current
// hit points. The values run 300 - 300 = 0, then -8, then 92 after adding 100, and finally 300.
TEST_F(PersonTest, HitPointHelpersSubtractAddAndSet) {
    auto p = Person::createPerson(0);
    p->setPersonHp(300);
    EXPECT_EQ(p->getPersonHp(), 0); // 0 is still alive; the battle layer decides death
    EXPECT_FALSE(p->getState());
    p->setPersonHp(8);
    EXPECT_EQ(p->getPersonHp(), -8);
    p->addPersonHp(100);
    EXPECT_EQ(p->getPersonHp(), 92);
    p->setPersonMaxHp(300);
    EXPECT_EQ(p->getPersonHp(), 300);
    // Takes no argument and only marks the defender as fallen; the hit points, even below 0, did
    // not change this state earlier.
    p->setState();
    EXPECT_TRUE(p->getState());
    p->setAttackedState(false);
    EXPECT_FALSE(p->getAttackedState());
    p->setAttackedState(true);
    EXPECT_TRUE(p->getAttackedState());
}

TEST_F(PersonTest, FlinchStepsBackForSixFrames) {
    auto p = placed(1);
    p->setAttackedState(false); // the battle layer clears it before starting the flinch
    p->startAction();
    // The step back of 5, from 475 to 470, happens inside startAction, before any frame runs. Six
    // frames later, after 0.1 s, the defender returns and its attacked state is true again.
    EXPECT_FLOAT_EQ(p->getPositionX(), 470);
    run(5);
    EXPECT_FLOAT_EQ(p->getPositionX(), 470);
    EXPECT_FALSE(p->getAttackedState());
    run(1);
    EXPECT_FLOAT_EQ(p->getPositionX(), 475);
    EXPECT_TRUE(p->getAttackedState());
    EXPECT_FLOAT_EQ(p->getPositionY(), 400);
    // Further frames change nothing, so the return happens once and does not repeat.
    run(30);
    EXPECT_FLOAT_EQ(p->getPositionX(), 475);

    // A new flinch cancels the pending end and starts its own 0.1 s.
    p->setAttackedState(false);
    p->startAction();
    run(3);
    // The first flinch would have ended 3 frames from here. The state is still false after 5, so
    // its end was cancelled, and the sixth frame ends the new one.
    p->startAction();
    run(5);
    EXPECT_FALSE(p->getAttackedState());
    run(1);
    EXPECT_TRUE(p->getAttackedState());
}

TEST_F(PersonTest, FlinchOffTheSceneNeverEnds) {
    // A fallen defender is removed from the scene; its flinch timer then no longer runs.
    auto p = placed(0);
    p->setAttackedState(false);
    p->startAction();
    p->removeFromParent(false);
    run(60);
    EXPECT_FALSE(p->getAttackedState());
    // The defender keeps the position of the flinch, 375 - 5 = 370, as nothing brings it back.
    EXPECT_FLOAT_EQ(p->getPositionX(), 370);
}

TEST_F(PersonTest, ShieldLastsFourSecondsWithItsPicture) {
    auto p = placed(2);
    p->setShieldState();
    EXPECT_TRUE(p->getShieldState());
    auto* shield = p->getChildByName<mf::Sprite>("Shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->getPicture(), "gamelayer/shield.png");
    // The shield lasts 240 frames, and its picture goes in the same frame as its state.
    run(239);
    EXPECT_TRUE(p->getShieldState());
    EXPECT_NE(p->getChildByName("Shield"), nullptr);
    run(1);
    EXPECT_FALSE(p->getShieldState());
    EXPECT_EQ(p->getChildByName("Shield"), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 1u); // only the defender's own picture is left

    // Pausing the defender holds the shield; shielding again shows one picture, not two.
    p->setShieldState();
    p->setShieldState();
    // A lookup by name could not tell one shield picture from two, so the children are counted;
    // each match adds 1.
    size_t shields = 0;
    for (auto& c : p->getChildren())
        shields += c->getName() == "Shield";
    EXPECT_EQ(shields, 1u);
    run(100);
    p->pause();
    run(300);
    EXPECT_TRUE(p->getShieldState());
    p->resume();
    // With the 100 frames before the pause this makes 239 unpaused ones, so the next frame ends
    // the shield.
    run(139);
    EXPECT_TRUE(p->getShieldState());
    run(1);
    EXPECT_FALSE(p->getShieldState());
    EXPECT_EQ(p->getChildByName("Shield"), nullptr);
}

TEST_F(PersonTest, DumpWritesEveryField) {
    auto p = placed(0);
    p->setPersonHp(45);
    p->setShieldState();
    p->setAttackedState(false);
    nlohmann::json f;
    p->dumpFields(f);
    // The 45 is damage, so 300 - 45 = 255 is dumped.
    EXPECT_EQ(f["mPersonHp"], 255);
    EXPECT_EQ(f["mState"], false);
    EXPECT_EQ(f["mAttackedState"], false);
    EXPECT_EQ(f["mShieldState"], true);
    EXPECT_EQ(p->dump()["class"], "Person");
}

} // namespace
