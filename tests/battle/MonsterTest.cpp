// Monster: per-type stats, walking, conveying between floors, ice, damage numbers and the state dump.
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "data/Numbered.h"

#include "engine/anim/AnimatedNode.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Label.h"

#include "tests/TempDir.h"
#include "tests/app/LayerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using mf::Director;
using mf::Ref;

namespace {

// Each test builds its own monster and drives it by hand: walk does the moving, while run lets
// frames pass so that the timed drop, ice and damage numbers advance.
class MonsterTest : public LayerFixture {
  protected:
    // A monster on the layer that has dropped out of the hole of its floor, as the spawner leaves it.
    Ref<Monster> spawned(int type, int floor) {
        // Creation leaves the monster one floor below the requested one, and convey raises it by
        // one. With floor 2 it starts at 1 and reads 2 after the convey, so leaving out the convey
        // would put it on the wrong floor.
        auto m = Monster::createMonster(type, floor);
        // Floors count from 1 and the table from 0, so floor 1 uses entry 0 at y 155.
        const auto& spawn = game::kConveyTargets[floor - 1];
        m->setPosition(spawn.x, spawn.y);
        m->convey();
        layer->addChild(m);
        // The drop takes 60 frames, and walk is ignored until it is over. Running them here hands
        // tests a monster that stands 20 below the spawn point and can move at once.
        run(60);
        return m;
    }
};

// Checks two views of the same data, the live monster and its row in the stats table. A change to
// a type's values has to be made in these rows too.
TEST_F(MonsterTest, EveryTypeStartsWithItsTableValues) {
    struct Row {
        int type, hp;
        float step;
        bool ranged;
        int damage, period, reward;
        const char* boom;
    };
    const Row rows[] = {
        {1, 120, 1.0f, false, 8, 40, 10, "csb/boom1/1.csb"},
        {2, 160, 1.0f, false, 3, 40, 10, "csb/boom1/1.csb"},
        {3, 220, 1.0f, false, 3, 40, 10, "csb/boom1/1.csb"},
        {4, 240, 1.0f, false, 8, 40, 10, "csb/boom1/1.csb"},
        {5, 240, 1.5f, false, 3, 40, 10, "csb/boom1/1.csb"},
        {6, 300, 1.0f, true, 8, 40, 10, "csb/boom1/1.csb"},
        {7, 100, 1.5f, true, 9, 40, 10, "csb/boom1/1.csb"},
        {8, 400, 1.0f, false, 8, 40, 10, "csb/boom1/1.csb"},
        {9, 350, 1.0f, false, 8, 40, 10, "csb/boom1/1.csb"},
        {10, 550, 1.0f, false, 15, 25, 15, "csb/boom1/1.csb"},
        {11, 600, 1.0f, false, 10, 25, 15, "csb/boom2/2.csb"},
        {12, 700, 1.0f, true, 5, 25, 15, "csb/boom2/2.csb"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        auto m = Monster::createMonster(r.type, 2);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->getMonsterHp(), r.hp);
        // The stored type counts from 0, while createMonster and monsterStats take it from 1. Type
        // 12 is read back as 11, which is also its index in kMonsterStats.
        EXPECT_EQ(m->getMonsterType(), r.type - 1);
        EXPECT_EQ(m->getMonsterFloor(), 1); // floor − 1 until the spawn convey
        EXPECT_FALSE(m->getIcedState());
        EXPECT_EQ(m->getAttackCd(), 0);
        EXPECT_NE(m->getChildByName("MonsterNode"), nullptr);

        const game::MonsterStats* s = game::monsterStats(r.type);
        ASSERT_NE(s, nullptr);
        // Types 1 to 9 use enemy files under their own number, and the bosses start again at 1, so
        // type 11 gives csb/boss2/2.csb.
        std::string file = r.type <= 9 ? numbered("csb/enemy%d/%d.csb", r.type, r.type)
                                       : numbered("csb/boss%d/%d.csb", r.type - 9, r.type - 9);
        EXPECT_EQ(s->file, file);
        EXPECT_EQ(s->step, r.step);
        EXPECT_EQ(s->isRanged(), r.ranged);
        EXPECT_EQ(s->damage, r.damage);
        EXPECT_EQ(s->attackPeriod, r.period);
        EXPECT_EQ(s->reward, r.reward);
        EXPECT_STREQ(s->boomFile, r.boom);
    }
    // The array is indexed from 0, so these are types 6, 7 and 12, the same three that the rows
    // above mark as ranged. Each has a different kind of ray.
    EXPECT_EQ(game::kMonsterStats[5].attack, game::MonsterAttack::LowRay);
    EXPECT_EQ(game::kMonsterStats[6].attack, game::MonsterAttack::ExplodingRay);
    EXPECT_EQ(game::kMonsterStats[11].attack, game::MonsterAttack::Ray);
}

TEST_F(MonsterTest, UnknownTypeOrFloorGivesNothing) {
    struct Case {
        int type, floor;
    };
    // Valid types are 1 to 12 and valid floors 1 to 3. The cases take the values just outside each
    // range and some negative ones; either argument being wrong is enough for an empty result.
    for (Case c : {Case{0, 1}, Case{13, 1}, Case{-1, 2}, Case{1, 0}, Case{1, 4}, Case{12, -3}}) {
        EXPECT_FALSE(Monster::createMonster(c.type, c.floor)) << c.type << "/" << c.floor;
    }
    EXPECT_EQ(game::monsterStats(0), nullptr);
    EXPECT_EQ(game::monsterStats(13), nullptr);
}

// setMonsterHp takes the damage to subtract, not the new hit points. Type 1 starts at 120, so 100
// leaves 20, the next 20 leaves 0 and 7 more leaves -7, with no clamping.
TEST_F(MonsterTest, DamageKeepsSubtractingPastZero) {
    auto m = Monster::createMonster(1, 1);
    m->setMonsterHp(100);
    EXPECT_EQ(m->getMonsterHp(), 20);
    m->setMonsterHp(20);
    EXPECT_EQ(m->getMonsterHp(), 0); // still alive as far as the monster knows
    m->setMonsterHp(7);
    EXPECT_EQ(m->getMonsterHp(), -7);
    m->setMonsterHp(-10); // a negative damage is simply added
    EXPECT_EQ(m->getMonsterHp(), 3);
}

TEST_F(MonsterTest, WalkStepsAFixedDistancePerCallNotPerFrame) {
    struct Case {
        int type;
        float step;
    };
    for (Case c : {Case{1, 1.0f}, Case{5, 1.5f}, Case{7, 1.5f}, Case{12, 1.0f}}) {
        SCOPED_TRACE(c.type);
        auto m = spawned(c.type, 1);
        const float x0 = m->getPositionX(), y0 = m->getPositionY();
        // One walk per frame gives 60 steps. Type 5 moves 1.5 each time, so it ends 90 to the
        // left, and the two extra walks further down bring it to 93.
        for (int i = 0; i < 60; ++i) {
            m->walk();
            run(1);
        }
        EXPECT_FLOAT_EQ(m->getPositionX(), x0 - 60 * c.step); // 60 px a second at step 1
        EXPECT_FLOAT_EQ(m->getPositionY(), y0);
        // Frames alone move nothing; several walks in one frame move several steps.
        run(30);
        EXPECT_FLOAT_EQ(m->getPositionX(), x0 - 60 * c.step);
        m->walk();
        m->walk();
        EXPECT_FLOAT_EQ(m->getPositionX(), x0 - 62 * c.step);
        // The layer is shared by the cases, so each monster is taken off before the next one is
        // made.
        m->removeFromParent();
    }
}

TEST_F(MonsterTest, SpawnConveyDropsOutOfTheHoleOfItsOwnFloor) {
    for (int floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE(floor);
        auto m = Monster::createMonster(1, floor);
        const auto& spawn = game::kConveyTargets[floor - 1];
        m->setPosition(spawn.x, spawn.y);
        m->convey();
        layer->addChild(m);
        // The floor number changes as soon as convey is called, before any frame has run; only the
        // height takes time.
        EXPECT_EQ(m->getMonsterFloor(), floor);
        EXPECT_FLOAT_EQ(m->getPositionX(), spawn.x);
        EXPECT_FLOAT_EQ(m->getPositionY(), spawn.y);
        // One frame short of the full drop the monster is still above its resting height, so the
        // walk that follows falls inside the drop.
        run(59);
        EXPECT_GT(m->getPositionY(), spawn.y - 20);
        m->walk(); // still dropping: ignored
        EXPECT_FLOAT_EQ(m->getPositionX(), spawn.x);
        run(1);
        // The drop always covers 20, so on floor 2 the monster comes to rest at 350 - 20 = 330.
        // Only from this frame on does walk take effect.
        EXPECT_FLOAT_EQ(m->getPositionY(), spawn.y - 20);
        m->walk();
        EXPECT_FLOAT_EQ(m->getPositionX(), spawn.x - 1);
        m->removeFromParent();
    }
    EXPECT_FLOAT_EQ(game::kConveyTargets[0].y, 155);
    EXPECT_FLOAT_EQ(game::kConveyTargets[1].y, 350);
    EXPECT_FLOAT_EQ(game::kConveyTargets[2].y, 550);
}

TEST_F(MonsterTest, LeftEndOfALowerFloorConveysUpAndIgnoresWalkDuringTheDrop) {
    struct Case {
        int fromFloor;
        float targetY;
    };
    for (Case c : {Case{1, 350}, Case{2, 550}}) {
        SCOPED_TRACE(c.fromFloor);
        auto m = spawned(1, c.fromFloor);
        // One step right of the limit at 270. The first walk lands exactly on it without changing
        // floor, because the limit is checked before stepping; the second walk finds the monster
        // there and conveys it.
        m->setPositionX(271);
        m->walk();
        EXPECT_FLOAT_EQ(m->getPositionX(), 270);
        EXPECT_EQ(m->getMonsterFloor(), c.fromFloor);
        m->walk(); // at the limit: conveyed instead of stepping
        EXPECT_EQ(m->getMonsterFloor(), c.fromFloor + 1);
        EXPECT_FLOAT_EQ(m->getPositionX(), 1020);
        EXPECT_FLOAT_EQ(m->getPositionY(), c.targetY);
        // Walking on every frame of the drop must neither shift x nor start another convey, which
        // would raise the floor a second time.
        for (int i = 0; i < 59; ++i) {
            m->walk();
            run(1);
        }
        EXPECT_FLOAT_EQ(m->getPositionX(), 1020);
        EXPECT_GT(m->getPositionY(), c.targetY - 20);
        EXPECT_EQ(m->getMonsterFloor(), c.fromFloor + 1);
        // This call still comes before the 60th frame, so it is ignored like the others. The next
        // walk, after the drop has ended, takes the first step to 1019.
        m->walk();
        run(1);
        EXPECT_FLOAT_EQ(m->getPositionY(), c.targetY - 20);
        m->walk();
        EXPECT_FLOAT_EQ(m->getPositionX(), 1019);
        m->removeFromParent();
    }
}

// Since the limit is tested before the step, a monster at 270.5 still takes its full 1.5 and ends
// at 269, past the limit. The convey follows on the next call, so x can briefly be below 270.
TEST_F(MonsterTest, JustRightOfTheLimitStillWalks) {
    auto m = spawned(5, 1);
    m->setPositionX(270.5f);
    m->walk();
    EXPECT_FLOAT_EQ(m->getPositionX(), 269.0f);
    EXPECT_EQ(m->getMonsterFloor(), 1);
    m->walk();
    EXPECT_EQ(m->getMonsterFloor(), 2);
}

TEST_F(MonsterTest, TopFloorMonsterStaysAtTheLeftEnd) {
    auto m = spawned(1, 3);
    // 530 is the resting height of floor 3, 550 less the drop of 20. There is no floor above, so
    // walk neither steps nor conveys here.
    m->setPosition(270, 530);
    for (int i = 0; i < 120; ++i) {
        m->walk();
        run(1);
    }
    EXPECT_FLOAT_EQ(m->getPositionX(), 270);
    EXPECT_FLOAT_EQ(m->getPositionY(), 530);
    EXPECT_EQ(m->getMonsterFloor(), 3);
    nlohmann::json f;
    m->dumpFields(f);
    // An unchanged position alone could hide a convey that had begun; the dumped flag shows that
    // none is under way.
    EXPECT_EQ(f["mConveying"], false);
}

// Ice stops the step but not the convey: at the limit a frozen monster still moves up a floor, and
// it arrives there still frozen.
TEST_F(MonsterTest, FrozenMonsterStandsButIsStillConveyed) {
    auto m = spawned(1, 1);
    m->setPositionX(600);
    m->setIceState();
    EXPECT_TRUE(m->getIcedState());
    for (int i = 0; i < 30; ++i)
        m->walk();
    EXPECT_FLOAT_EQ(m->getPositionX(), 600);

    m->setPositionX(270);
    m->walk();
    EXPECT_EQ(m->getMonsterFloor(), 2);
    EXPECT_FLOAT_EQ(m->getPositionX(), 1020);
    EXPECT_TRUE(m->getIcedState());
}

TEST_F(MonsterTest, IceLastsFourSecondsOfUnpausedFrames) {
    auto m = spawned(1, 1);
    m->setIceState();
    // Four seconds are 240 frames at 60 a second, so the ice holds through frame 239 and ends on
    // the next one.
    run(239);
    EXPECT_TRUE(m->getIcedState());
    run(1);
    EXPECT_FALSE(m->getIcedState());

    // A paused monster keeps the rest of its ice time.
    m->setIceState();
    // 100 frames before the pause and 139 after it make 239, so one more ends the ice. The 500
    // paused frames do not count.
    run(100);
    m->pause();
    run(500);
    EXPECT_TRUE(m->getIcedState());
    m->resume();
    run(139);
    EXPECT_TRUE(m->getIcedState());
    run(1);
    EXPECT_FALSE(m->getIcedState());

    // Freezing a monster that is still frozen keeps its running timer.
    m->setIceState();
    // The second freeze comes 200 frames in. If it restarted the timer, the ice would last another
    // 240 frames; instead it ends after 40, at 240 from the first freeze.
    run(200);
    m->setIceState();
    run(39);
    EXPECT_TRUE(m->getIcedState());
    run(1);
    EXPECT_FALSE(m->getIcedState());
}

TEST_F(MonsterTest, DamageNumberRisesFiftyPixelsInOneSecondThenGoes) {
    auto m = spawned(1, 2);
    m->setPosition(700, 330);
    m->bloodLossTip(layer, 37);
    ASSERT_EQ(layer->getChildrenCount(), 2u);
    // The number is a label inside a holder node added after the monster, hence the last child.
    // The Ref keeps the holder alive after it leaves the layer, so its parent can still be read at
    // the end.
    Ref<mf::Node> holder = layer->getChildren().back();
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* label = dynamic_cast<mf::Label*>(holder->getChildren()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "37");
    EXPECT_TRUE(label->isBitmapFont());
    EXPECT_FLOAT_EQ(label->getPositionX(), 700);
    // The label is placed 10 above the monster and stays put within its holder. It is the holder
    // that moves, from 0 to 50, which is why the later checks read the holder's height.
    EXPECT_FLOAT_EQ(label->getPositionY(), 340);

    run(30);
    // Half of the 60 frames gives half of the 50, so the rise is even.
    EXPECT_FLOAT_EQ(holder->getPositionY(), 25);
    // The number outlives a monster that dies at once.
    m->removeFromParent();
    m.reset();
    run(29);
    EXPECT_EQ(holder->getParent(), layer.get());
    EXPECT_LT(holder->getPositionY(), 50);
    run(1);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    auto other = spawned(2, 1);
    other->bloodLossTip(nullptr, 5); // no layer: nothing to show, nothing breaks
    // The one child is the new monster itself; no holder was added.
    EXPECT_EQ(layer->getChildrenCount(), 1u);
}

TEST_F(MonsterTest, DumpWritesEveryFieldByName) {
    auto m = spawned(3, 2);
    m->setMonsterHp(20);
    m->setAttackCd(17);
    m->setIceState();
    m->setPositionX(270);
    // At 270 this walk conveys the monster from floor 2 to 3. No frame runs before the dump, so
    // the drop is still recorded as under way.
    m->walk();
    nlohmann::json f;
    m->dumpFields(f);
    // Type 3 is dumped as 2, counted from 0, and its 220 hit points less the 20 of damage give
    // 200.
    EXPECT_EQ(f["mMonsterType"], 2);
    EXPECT_EQ(f["mMonsterFloor"], 3);
    EXPECT_EQ(f["mMonsterHp"], 200);
    EXPECT_EQ(f["mIcedState"], true);
    EXPECT_EQ(f["mConveying"], true);
    EXPECT_EQ(f["mAttackCd"], 17);
    EXPECT_TRUE(f.contains("mMonsterAction"));
    EXPECT_STREQ(m->className(), "Monster");
    auto node = m->dump();
    EXPECT_EQ(node["class"], "Monster");
    EXPECT_EQ(node["fields"]["mMonsterHp"], 200);
}

// With a real animated node file the monster walks with "D1" looping and can switch to "D2".
class MonsterAnimationTest : public MonsterTest {
  protected:
    // The node file and the assets root are in place before the base fixture is set up, and so
    // before a test creates its monster. The path is the one type 1 loads.
    void SetUp() override {
        std::filesystem::create_directories(dir / "csb/enemy1");
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before anything reads it. D1 covers frames 0 to 9 and D2 frames 10 to 19.
        std::ofstream(dir / "csb/enemy1/1.csb") << R"({"format": "moatfall-anim", "version": 1,
            "frameLists": [], "nodes": [{"name": "Body"}], "duration": 20,
            "animations": [{"name": "D1", "start": 0, "end": 9}, {"name": "D2", "start": 10, "end": 19}],
            "tracks": []})";
        mf::FileUtils::getInstance().setAssetsRoot(dir.string());
        MonsterTest::SetUp();
    }
    mf::test::TempDir tmp{"moatfall-monster"};
    // Members are initialized in the order they are declared, so this must stay below tmp, whose
    // path it refers to.
    const std::filesystem::path& dir = tmp.path();
};

TEST_F(MonsterAnimationTest, WalksWithD1LoopingAndAttacksWithD2) {
    auto m = spawned(1, 1);
    nlohmann::json f;
    m->dumpFields(f);
    EXPECT_EQ(f["mMonsterAction"], "D1");
    m->setMonsterAction("D2", false);
    m->dumpFields(f);
    EXPECT_EQ(f["mMonsterAction"], "D2");
    m->setMonsterAction("D1", true);
    m->dumpFields(f);
    EXPECT_EQ(f["mMonsterAction"], "D1");
    // The timeline runs on the animated child, not on the monster.
    mf::Node* body = m->getChildByName("MonsterNode");
    ASSERT_NE(body, nullptr);
    // After D1, D2 and D1 again there is a single running action, so a switch replaces the
    // previous animation and does not add to it.
    EXPECT_EQ(body->getNumberOfRunningActions(), 1u);
}

} // namespace
