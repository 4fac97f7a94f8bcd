// Hits, monster death and diamonds: damage from bullets, the kill's reward, explosion and diamond
// fly-out, and lists that lose entries while they are walked.
#include "tests/battle/CombatFixture.h"

#include <vector>

namespace {

class HitTest : public CombatFixture {};

TEST_F(HitTest, TypeOneSurvivesSixTwentyDamageHitsAndDiesOnTheSeventhPayingTenAtOnce) {
    storeInt("TankHurt-0", 20);
    storeInt("TankSpeed-0", 1); // a bullet every 3 frames
    openField();
    ASSERT_TRUE(buildTank(4, 0)); // 970 left
    mf::Ref<Monster> m = placeMonster(1, 1, 700);
    std::vector<int> hp;
    for (int f = 0; f < 600 && layer()->mMonsters.size() == 1; ++f) {
        int before = m->getMonsterHp();
        step();
        if (m->getMonsterHp() != before) hp.push_back(m->getMonsterHp());
    }
    EXPECT_EQ(hp, (std::vector<int>{100, 80, 60, 40, 20, 0, -20}));
    // Killed in this frame: off the field and paid into the store already.
    EXPECT_TRUE(layer()->mMonsters.empty());
    EXPECT_FALSE(m->getParent());
    EXPECT_EQ(layer()->mTargetMonster, nullptr);
    EXPECT_EQ(storedDiamonds(), 980);
    EXPECT_EQ(labelText("DiamondLabel"), "980");
    EXPECT_EQ(explosions("boom1-"), 1);
    auto numbers = damageNumbers();
    EXPECT_GE(numbers.size(), 1u);
    for (auto& n : numbers)
        EXPECT_EQ(n, "20");
    // The diamond starts 100 above the monster and reaches the counter in one second.
    auto diamonds = sprites("gamelayer/diamond.png");
    ASSERT_EQ(diamonds.size(), 1u);
    EXPECT_EQ(diamonds[0]->getPosition(), mf::Vec2(m->getPositionX(), m->getPositionY() + 100));
    const float startX = diamonds[0]->getPositionX();
    step(59);
    ASSERT_EQ(sprites("gamelayer/diamond.png").size(), 1u);
    EXPECT_NEAR(diamonds[0]->getPositionX(), 35 + (startX - 35) / 60, 0.01);
    step(1);
    EXPECT_TRUE(sprites("gamelayer/diamond.png").empty());
    EXPECT_EQ(explosions("boom1-"), 0); // the explosion played once and went
}

TEST_F(HitTest, KillRewardAndExplosionByMonsterType) {
    struct Case {
        int type, reward;
        const char* boom;
    } cases[] = {
        {1, 10, "boom1-"}, {9, 10, "boom1-"}, {10, 15, "boom1-"}, {11, 15, "boom2-"}, {12, 15, "boom2-"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        GameData::getInstance()->setDiamondAmount(1000);
        openField();
        Monster* m = placeMonster(c.type, 2, 800);
        m->setMonsterHp(m->getMonsterHp()); // at 0: alive until the next point
        storeInt("TankHurt-3", 500);
        fireBullet(3, m->getPosition()); // far below 0: the reward is the same
        step();
        EXPECT_TRUE(layer()->mMonsters.empty());
        EXPECT_EQ(storedDiamonds(), 1000 + c.reward);
        EXPECT_EQ(explosions(c.boom), 1);
        TearDown();
    }
}

TEST_F(HitTest, TwoBulletsInOneFrameBothHitUnlessTheFirstKills) {
    struct Case {
        int hpLeft; // before the two 20-damage bullets
        int hpAfter;
        size_t removed; // bullets taken out of flight without a hit
        size_t numbers;
    } cases[] = {{120, 80, 0, 2}, {30, -10, 0, 2}, {10, -10, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpLeft);
        SetUp();
        storeInt("TankHurt-0", 20);
        openField();
        mf::Ref<Monster> m = placeMonster(1, 1, 800);
        m->setMonsterHp(120 - c.hpLeft);
        fireBullet(0, m->getPosition());
        fireBullet(0, m->getPosition());
        step();
        EXPECT_EQ(m->getMonsterHp(), c.hpAfter);
        EXPECT_TRUE(layer()->mBullets.empty());
        EXPECT_EQ(layer()->mRemoveBullets.size(), c.removed);
        EXPECT_EQ(damageNumbers().size(), c.numbers);
        step();
        EXPECT_TRUE(layer()->mRemoveBullets.empty());
        TearDown();
    }
}

TEST_F(HitTest, ABulletThatLeavesTheFlightDoesNotMakeTheNextOneMissItsStep) {
    storeInt("TankHurt-0", 1);
    openField();
    Monster* m = placeMonster(8, 1, 800);
    fireBullet(0, m->getPosition());                  // hits
    Bullet* second = fireBullet(0, {500, 135 + 46});  // flies on
    fireBullet(0, m->getPosition());                  // hits
    Bullet* fourth = fireBullet(0, {1100, 135 + 46}); // flies on
    step();
    ASSERT_EQ(layer()->mBullets.size(), 2u);
    EXPECT_EQ(layer()->mBullets[0].get(), second);
    EXPECT_EQ(layer()->mBullets[1].get(), fourth);
    EXPECT_EQ(second->getPositionX(), 503);
    EXPECT_EQ(fourth->getPositionX(), 1097);
    EXPECT_EQ(m->getMonsterHp(), 400 - 2);
}

TEST_F(HitTest, AfterTheTargetDiesTheLaterBulletsOfTheFrameLeaveTheFlight) {
    storeInt("TankHurt-0", 200);
    openField();
    Monster* first = placeMonster(1, 1, 800);
    placeMonster(1, 2, 900); // a second target only from the next frame on
    fireBullet(0, first->getPosition());
    fireBullet(0, {300, 400});
    fireBullet(0, {200, 600});
    step();
    EXPECT_EQ(layer()->mMonsters.size(), 1u);
    EXPECT_TRUE(layer()->mBullets.empty());
    EXPECT_EQ(layer()->mRemoveBullets.size(), 2u);
}

} // namespace
