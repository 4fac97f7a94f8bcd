// Tanks, bullets and targeting in a running battle: building, the firing cadence and the burst, the
// common target, and the bullet's flight.
#include "battle/Bullet.h"
#include "battle/TankSkill.h"
#include "engine/render/Sprite.h"
#include "tests/battle/CombatFixture.h"

#include <climits>
#include <optional>
#include <vector>

namespace {

class TankTest : public CombatFixture {};
class BulletFlight : public GameFixture {};

TEST_F(TankTest, BuildingPlacesTheTankOfTheCaseAndItsSideChargesAndResumes) {
    struct Case {
        int slot, boxCase, type;
        mf::Vec2 at, icon;
        int nextSelect;
    } cases[] = {
        {0, 0, 0, {120, 560}, {35, 600}, 1},
        {1, 2, 5, {1160, 560}, {1250, 600}, 0},
        {4, 1, 1, {120, 165}, {35, 205}, 0},
        {3, 0, 3, {1160, 360}, {1250, 400}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        SetUp();
        GameData::getInstance()->setDiamondAmount(1000);
        openField();
        Monster* m = placeMonster(1, 1, 900);
        layer()->pauseGame(); // the panel paused the battle
        auto panel = mf::Node::create();
        layer()->addChild(panel, 1, "CreateTankBox");
        size_t children = layer()->getChildrenCount();

        Tank* tank = buildTank(c.slot, c.boxCase);
        ASSERT_TRUE(tank);
        EXPECT_EQ(tank->getTankType(), c.type);
        EXPECT_EQ(tank->getPosition(), c.at);
        EXPECT_EQ(animation(tank), "D1");
        // The tank and its skill icon came, the panel went.
        EXPECT_EQ(layer()->getChildrenCount(), children + 1);
        EXPECT_FALSE(layer()->getChildByName("CreateTankBox"));
        bool iconFound = false;
        for (auto& child : layer()->getChildren())
            if (auto* s = dynamic_cast<mf::Sprite*>(child.get()))
                iconFound |= s->getPicture() == "gamelayer/skill-" + std::to_string(c.type) + ".png" &&
                             s->getPosition() == c.icon;
        EXPECT_TRUE(iconFound);

        EXPECT_EQ(storedDiamonds(), 970);
        EXPECT_EQ(labelText("DiamondLabel"), "970");
        EXPECT_TRUE(layer()->mSlotBuilt[c.slot]);
        EXPECT_EQ(layer()->mSlotTankType[c.slot], c.type);
        EXPECT_TRUE(layer()->mTankTypeBuilt[c.type]);
        EXPECT_EQ(layer()->mSelectIndex, c.nextSelect);
        EXPECT_EQ(layer()->getChildByName("SelectCase")->getPosition(),
                  layer()->mCasePositions[c.nextSelect]);
        EXPECT_TRUE(layer()->mGameRunning);
        EXPECT_FALSE(m->isPaused());
        EXPECT_TRUE(layer()->mCreateTankDone);
        TearDown();
    }
}

TEST_F(TankTest, BuildNeedsThirtyDiamondsAndEveryWayOutReleasesTheKeys) {
    struct Case {
        int diamonds;
        bool built;
        int left;
    } cases[] = {{30, true, 0}, {29, false, 29}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        SetUp();
        GameData::getInstance()->setDiamondAmount(c.diamonds);
        openField();
        layer()->pauseGame();
        layer()->addChild(mf::Node::create(), 1, "CreateTankBox");
        Tank* tank = buildTank(2, 0);
        EXPECT_EQ(tank != nullptr, c.built);
        EXPECT_EQ(storedDiamonds(), c.left);
        EXPECT_EQ(layer()->mSlotBuilt[2], c.built);
        EXPECT_EQ(layer()->mTankTypeBuilt[0], c.built);
        // Refused: the not-enough-diamonds tip, the panel stays open, the battle stays paused.
        EXPECT_EQ(layer()->getChildByName("DiamondNotEnoughTip") != nullptr, !c.built);
        EXPECT_EQ(layer()->getChildByName("CreateTankBox") != nullptr, !c.built);
        EXPECT_EQ(layer()->mGameRunning, c.built);
        // Key releases are accepted again either way.
        EXPECT_TRUE(layer()->mCreateTankDone);
        layer()->removeChildByName("CreateTankBox");
        int before = layer()->mSelectIndex;
        layer()->onKeyReleased(mf::KeyCode::RightArrow, nullptr);
        EXPECT_EQ(layer()->mSelectIndex, before + 1);
        TearDown();
    }
}

TEST_F(TankTest, RemoteKeysBuildATankThatFiresAndUseItsSkillFromItsSlot) {
    storeInt("TankSpeed-0", 20);
    openField();
    placeMonster(8, 3, 1000);
    key(mf::KeyCode::Enter); // OK on the empty slot 0: the build panel, the battle paused
    ASSERT_TRUE(layer()->getChildByName("CreateTankBox"));
    EXPECT_FALSE(layer()->mGameRunning);
    key(mf::KeyCode::Enter); // OK on its first case builds type 0 and resumes
    ASSERT_TRUE(layer()->getChildByName("Tank-0"));
    EXPECT_FALSE(layer()->getChildByName("CreateTankBox"));
    EXPECT_TRUE(layer()->mGameRunning);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 970);
    EXPECT_EQ(layer()->mSelectIndex, 1);
    step(58);
    EXPECT_EQ(layer()->mBullets.size(), 0u);
    step(1);
    EXPECT_EQ(layer()->mBullets.size(), 1u);
    keys({mf::KeyCode::LeftArrow, mf::KeyCode::Enter}); // OK on the built slot uses its skill
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 940);
    keys({mf::KeyCode::DownArrow, mf::KeyCode::DownArrow, mf::KeyCode::DownArrow,
          mf::KeyCode::Enter}); // skill button 0
    EXPECT_EQ(layer()->mSelectIndex, 6);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 940); // one skill at a time
}

TEST_F(TankTest, AfterTheSixthTankTheMarkerGoesToTheFirstSkillButton) {
    GameData::getInstance()->setDiamondAmount(180);
    openField();
    const int order[] = {5, 0, 3, 2, 1, 4};
    for (int slot : order)
        ASSERT_TRUE(buildTank(slot, slot / 2));
    EXPECT_EQ(layer()->mSelectIndex, 6);
    EXPECT_EQ(storedDiamonds(), 0);
    for (int t = 0; t < 6; ++t)
        EXPECT_TRUE(layer()->mTankTypeBuilt[t]) << t;
}

TEST_F(TankTest, SpeedTwentyFiresEverySixtyFramesAndKeepsItsCountThroughALull) {
    storeInt("TankSpeed-0", 20);
    openField();
    Tank* tank = buildTank(0, 0);
    ASSERT_TRUE(tank);
    placeMonster(8, 3, 1000);
    step(59);
    EXPECT_TRUE(layer()->mBullets.empty());
    EXPECT_EQ(tank->getTankSpeed(), 59);
    step(1);
    ASSERT_EQ(layer()->mBullets.size(), 1u);
    EXPECT_EQ(tank->getTankSpeed(), 0);
    EXPECT_EQ(animation(tank), "D2");
    // The bullet leaves from the tank's right side, 50 above it, and has made its first step.
    EXPECT_EQ(layer()->mBullets[0]->getPositionX(), 120 + 20 + 3);
    step(60);
    EXPECT_EQ(layer()->mBullets.size(), 2u);
    step(30);
    EXPECT_EQ(tank->getTankSpeed(), 30);
    EXPECT_EQ(animation(tank), "D1"); // the firing animation played once

    // No monster: nobody counts, and every bullet leaves the flight at once.
    auto monsters = layer()->mMonsters;
    for (auto& m : monsters)
        m->removeFromParent();
    layer()->mMonsters.clear();
    step(1);
    EXPECT_TRUE(layer()->mBullets.empty());
    EXPECT_EQ(layer()->mRemoveBullets.size(), 2u);
    step(99);
    EXPECT_TRUE(layer()->mRemoveBullets.empty());
    EXPECT_EQ(tank->getTankSpeed(), 30);

    // The first shot after the lull comes after the rest of the interval.
    placeMonster(8, 3, 1000);
    step(29);
    EXPECT_TRUE(layer()->mBullets.empty());
    step(1);
    EXPECT_EQ(layer()->mBullets.size(), 1u);
}

// A stored speed is outside input (an edited store, --set): at the limits of an int the tank only
// counts, and its interval is worked out without overflow (which the sanitizer build reports).
TEST_F(TankTest, SpeedsAtTheLimitsOfAnIntCountWithoutFiring) {
    for (int speed : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(speed);
        restart();
        storeInt("TankSpeed-0", speed);
        openField();
        Tank* tank = buildTank(0, 0);
        ASSERT_TRUE(tank);
        placeMonster(8, 3, 1000);
        step(10);
        EXPECT_EQ(tank->getTankSpeed(), 10);
        EXPECT_TRUE(layer()->mBullets.empty());
    }
}

TEST_F(TankTest, PausedBattleAndMissingTankNodeCountNothing) {
    storeInt("TankSpeed-1", 2);
    openField();
    Tank* tank = buildTank(0, 1);
    placeMonster(8, 3, 1000);
    step(3);
    EXPECT_EQ(tank->getTankSpeed(), 3);
    layer()->pauseGame();
    step(10);
    EXPECT_EQ(tank->getTankSpeed(), 3);
    layer()->resumeGame();
    step(3);
    EXPECT_EQ(layer()->mBullets.size(), 1u);
    layer()->removeChildByName("Tank-1");
    step(20);
    EXPECT_EQ(tank->getTankSpeed(), 0);
    EXPECT_LE(layer()->mBullets.size(), 1u);
}

TEST_F(TankTest, TypeFiveFollowsEachShotWithThreeMoreAFifthOfASecondApart) {
    storeInt("TankSpeed-5", 100); // one regular shot every 300 frames
    openField();
    Tank* tank = buildTank(1, 2);
    ASSERT_TRUE(tank);
    placeMonster(8, 3, 900);
    step(300);
    ASSERT_EQ(layer()->mBullets.size(), 1u);
    EXPECT_TRUE(layer()->mBurstRunning);
    std::vector<int> shotFrames;
    for (int f = 1; f <= 60; ++f) {
        size_t before = layer()->mBullets.size();
        step();
        if (layer()->mBullets.size() > before) shotFrames.push_back(f);
    }
    EXPECT_EQ(shotFrames, (std::vector<int>{12, 24, 36}));
    EXPECT_FALSE(layer()->mBurstRunning);
    EXPECT_EQ(layer()->mBurstCount, 0);
    EXPECT_FALSE(layer()->isScheduled("continuityShot"));
    // A burst shot leaves from the tank's left side and plays no firing animation.
    EXPECT_EQ(animation(tank), "D1");
}

TEST_F(TankTest, TargetIsTheMonsterNearestItsDefenderTiesToTheEarlierFirstWithoutDefenderWins) {
    // Defenders stand at x 375 (floor 1), 475 (floor 2) and 270 (floor 3).
    struct Placed {
        int floor;
        float x;
    };
    struct Case {
        const char* what;
        std::vector<Placed> monsters;
        std::optional<int> fallen; // defender taken off the layer
        int target;
    } cases[] = {
        {"nearer on another floor", {{1, 500}, {2, 560}}, std::nullopt, 1},
        {"nearest of three floors", {{3, 700}, {1, 400}, {2, 600}}, std::nullopt, 1},
        {"equal distance: the earlier", {{1, 475}, {2, 575}}, std::nullopt, 0},
        {"equal distance, other order", {{2, 575}, {1, 475}}, std::nullopt, 0},
        {"first monster's floor has no defender", {{1, 900}, {2, 480}}, 0, 0},
        {"a later monster without defender gives no candidate", {{2, 900}, {1, 380}}, 0, 0},
        {"a later monster without defender, nearer", {{1, 900}, {2, 480}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        openField();
        if (c.fallen) layer()->removeChildByName("Person-" + std::to_string(*c.fallen));
        std::vector<Monster*> placed;
        for (const Placed& p : c.monsters)
            placed.push_back(placeMonster(2, p.floor, p.x));
        EXPECT_EQ(layer()->getTempAttackedMonster(), placed[static_cast<size_t>(c.target)]);
        TearDown();
    }
}

TEST_F(BulletFlight, StepsAcrossAndAlongTheLineAndSettlesAboveTheTarget) {
    struct Case {
        const char* what;
        mf::Vec2 bullet, target, after;
    } cases[] = {
        {"same height climbs 3", {100, 200}, {400, 200}, {103, 203}},
        {"slope 1/3 climbs 1", {100, 100}, {400, 200}, {103, 101}},
        {"steep slope climbs more", {100, 100}, {130, 200}, {103, 110}},
        {"target below and left", {400, 400}, {100, 100}, {397, 397}},
        {"within 3 across: x stays", {100, 100}, {102, 101}, {100, 101.5f}},
        {"steep and near: y stays", {100, 100}, {102, 400}, {100, 100}},
        {"exactly 46 above: y stays", {100, 246}, {400, 200}, {103, 246}},
        {"between 42 and 46 above goes down", {100, 244}, {400, 200}, {103, 244 - 3 * 44 / 300.0f}},
        {"42 above goes up", {100, 242}, {400, 200}, {103, 242 + 3 * 42 / 300.0f}},
        // Straight above or below: no vertical move at all (the slope would divide by zero).
        {"same x, target below", {250, 400}, {250, 100}, {250, 400}},
        {"same x, target above", {250, 100}, {250, 400}, {250, 100}},
        {"same point climbs 3", {250, 100}, {250, 100}, {250, 103}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = Bullet::createBullet(0);
        ASSERT_TRUE(b);
        b->setPosition(c.bullet);
        b->flyTowards(c.target);
        EXPECT_FLOAT_EQ(b->getPositionX(), c.after.x);
        EXPECT_FLOAT_EQ(b->getPositionY(), c.after.y);
    }
}

TEST_F(BulletFlight, HitBoxesOfEachTypeCountWhenTheyOverlapOrTouch) {
    // The monster's box is 60 x 170 around (500, 300): x 470..530, y 215..385.
    struct Case {
        int type;
        mf::Vec2 at;
        bool hit;
    } cases[] = {
        {0, {456.5f, 300}, true}, {0, {456.4f, 300}, false}, // half width 13.5
        {2, {422, 300}, true},    {2, {421.9f, 300}, false}, // half width 48
        {1, {500, 407}, true},    {1, {500, 407.1f}, false}, // half height 22
        {3, {500, 200.5f}, true}, {3, {500, 200.4f}, false}, // half height 14.5
        {4, {538, 393}, true},    {4, {538.1f, 393}, false}, // a corner, 8 x 8
        {5, {500, 300}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.at.x << "," << c.at.y);
        auto b = Bullet::createBullet(c.type);
        ASSERT_TRUE(b);
        b->setPosition(c.at);
        EXPECT_EQ(b->hits({500, 300}), c.hit);
    }
}

TEST_F(BulletFlight, OnlySixTypesAndTheirStoredHurt) {
    EXPECT_FALSE(Bullet::createBullet(-1));
    EXPECT_FALSE(Bullet::createBullet(6));
    EXPECT_FALSE(Tank::createTank(6));
}

} // namespace
