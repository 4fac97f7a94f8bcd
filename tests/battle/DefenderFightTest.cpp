// Monster attacks and the castle's defenders: melee cadence, rays, flinch, shield, falls, the castle
// entry, the blood bar, and the defeat in the frame of the third fall.
#include "engine/render/ProgressTimer.h"
#include "tests/battle/CombatFixture.h"

#include <vector>

namespace {

// Fights single monsters against the castle's defenders and checks hit points, positions and falls
// to the frame. openField() gives a running battle without waves, placeMonster() puts a monster at
// a chosen x, and step() or hitFrames() lets its attack counter run. A monster on floor n faces
// defender n - 1, who starts with 300 hit points. Melee hurts when the counter reaches its period;
// a ray leaves at that moment and hurts 60 frames later. fell() takes a defender out directly
// where a test needs one already gone.
class DefenderFight : public CombatFixture {
  protected:
    // Frames (counted from 1) in which defender d lost hit points, over `frames` frames.
    std::vector<int> hitFrames(int d, int frames) {
        std::vector<int> at;
        for (int f = 1; f <= frames; ++f) {
            int before = person(d)->getPersonHp();
            step();
            // Frames are counted from this call, not from the start of the battle, and several
            // hits in one frame give one entry.
            if (person(d)->getPersonHp() < before) at.push_back(f);
        }
        return at;
    }
};

TEST_F(DefenderFight, MeleeInReachStrikesOnItsPeriodWithItsDamage) {
    struct Case {
        int type, floor;
        float x; // the melee reach of the floor
        int damage;
        std::vector<int> frames;
    } cases[] = {
        {1, 1, 445, 8, {40, 80, 120}},
        {2, 2, 545, 3, {40, 80, 120}},
        {10, 3, 340, 15, {25, 50, 75, 100}},
        {11, 1, 445, 10, {25, 50, 75, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        openField();
        Monster* m = placeMonster(c.type, c.floor, c.x);
        const int d = c.floor - 1;
        // Periods are 40 or 25 frames, so 120 frames hold three or four hits; type 10 deals 4 * 15
        // = 60 and leaves 240.
        EXPECT_EQ(hitFrames(d, 120), c.frames);
        EXPECT_EQ(person(d)->getPersonHp(), 300 - c.damage * static_cast<int>(c.frames.size()));
        EXPECT_EQ(m->getPositionX(), c.x); // it stood still
        EXPECT_EQ(animation(m), "D2");
        TearDown();
    }
}

TEST_F(DefenderFight, OutOfReachWalksOnAndTheCounterWaitsWhileFrozen) {
    openField();
    // One pixel outside the reach of 445: the first frame goes into walking, and the counter
    // starts only after it.
    Monster* m = placeMonster(1, 1, 446);
    step(1);
    EXPECT_EQ(m->getPositionX(), 445);
    EXPECT_EQ(m->getAttackCd(), 0);
    step(10);
    EXPECT_EQ(m->getAttackCd(), 10);
    m->setIceState();
    step(240);
    EXPECT_EQ(m->getAttackCd(), 10);
    EXPECT_EQ(person(0)->getPersonHp(), 300);
    EXPECT_FALSE(m->getIcedState());
    // The counter resumed at 10, so 30 frames are left of the period of 40; a reset by the ice
    // would give 40.
    EXPECT_EQ(hitFrames(0, 30), std::vector<int>{30});
}

TEST_F(DefenderFight, TwoHitsInOneFrameApplyOnceAndTheFlinchStepsBack) {
    openField();
    placeMonster(1, 1, 440);
    placeMonster(4, 1, 430);
    step(39);
    EXPECT_EQ(person(0)->getPositionX(), 375);
    step(1);
    // Both monsters strike in frame 40, but only one hit of 8 is taken off: 300 - 8 = 292.
    EXPECT_EQ(person(0)->getPersonHp(), 292);
    // This state is false during the flinch and true again once the defender is back at 375.
    EXPECT_FALSE(person(0)->getAttackedState());
    EXPECT_EQ(person(0)->getPositionX(), 370);
    step(6);
    EXPECT_EQ(person(0)->getPositionX(), 375);
    EXPECT_TRUE(person(0)->getAttackedState());
}

TEST_F(DefenderFight, AShieldedDefenderTakesNothingAndDoesNotFlinch) {
    openField();
    person(1)->setShieldState();
    EXPECT_TRUE(person(1)->getChildByName("Shield"));
    placeMonster(9, 2, 500);
    EXPECT_TRUE(hitFrames(1, 240).empty()); // the hit of frame 240 comes before the shield ends
    EXPECT_EQ(person(1)->getPositionX(), 475);
    EXPECT_FALSE(person(1)->getChildByName("Shield")); // 4 s are over
    // The attack counter kept its rhythm under the shield, so the first hit that counts comes one
    // full period after the blocked one.
    EXPECT_EQ(hitFrames(1, 40), std::vector<int>{40});
}

TEST_F(DefenderFight, RaysFlyFromTheMonsterToTheRayEndOfItsFloorAndHitOnArrival) {
    struct Case {
        int type, floor;
        float x;
        const char* picture;
        mf::Vec2 start, end;
        int damage;
        int bursts; // "boom2" explosions on arrival
    } cases[] = {
        {6, 1, 825, "csb/ray-0.png", {690, 200}, {435, 220}, 8, 0},
        {7, 2, 885, "csb/ray-1.png", {845, 415}, {535, 415}, 9, 1},
        {12, 3, 740, "csb/ray-0.png", {700, 615}, {330, 615}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        openField();
        placeMonster(c.type, c.floor, c.x);
        const int d = c.floor - 1;
        // Steps to the frame in which the ray is fired: type 12 attacks every 25 frames, the other
        // two every 40.
        step(c.type == 12 ? 25 : 40);
        auto rays = sprites(c.picture);
        ASSERT_EQ(rays.size(), 1u);
        EXPECT_EQ(rays[0]->getPosition(), c.start);
        // Holds a reference, since the layer drops the ray on arrival and its last position and
        // parent are read after that.
        mf::Ref<mf::Sprite> ray = rays[0];
        step(59);
        EXPECT_EQ(person(d)->getPersonHp(), 300);
        EXPECT_TRUE(ray->getParent());
        step(1);
        EXPECT_EQ(ray->getPosition(), c.end);
        EXPECT_FALSE(ray->getParent());
        EXPECT_EQ(person(d)->getPersonHp(), 300 - c.damage);
        EXPECT_EQ(explosions("boom2-"), c.bursts);
        TearDown();
    }
}

TEST_F(DefenderFight, ZeroHitPointsIsAliveTheNextPointFellsTheDefender) {
    openField();
    // The opening bubbles are still up because openField() skips the count-down; they go first so
    // that those seen later come from the fall.
    layer()->clearPersonWord(0);
    // This sets the current hit points too, so the first hit of 8 lands exactly on 0.
    person(1)->setPersonMaxHp(8);
    Monster* m = placeMonster(1, 2, 545);
    Monster* other = placeMonster(2, 1, 900);
    step(40);
    EXPECT_EQ(person(1)->getPersonHp(), 0);
    EXPECT_FALSE(person(1)->getState());
    EXPECT_TRUE(person(1)->getParent());
    step(40);
    EXPECT_TRUE(person(1)->getState());
    EXPECT_EQ(person(1)->getPersonHp(), 0);
    EXPECT_FALSE(layer()->getChildByName("Person-1"));
    EXPECT_EQ(layer()->mPersons.size(), 3u); // it stays in the list
    EXPECT_EQ(animation(m), "D1");           // its floor's monsters walk again
    EXPECT_EQ(animation(other), "D1");
    // The living defenders speak for 2.5 s; the fallen one says nothing.
    EXPECT_TRUE(layer()->getChildByName("WordBg-0"));
    EXPECT_TRUE(layer()->getChildByName("WordLabel-2"));
    EXPECT_FALSE(layer()->getChildByName("WordBg-1"));
    step(150);
    EXPECT_FALSE(layer()->getChildByName("WordBg-0"));
    EXPECT_FALSE(layer()->getChildByName("WordLabel-2"));
    // It never comes back by itself, and later hits change nothing.
    EXPECT_EQ(person(1)->getPersonHp(), 0);
    EXPECT_TRUE(layer()->mGameRunning);
}

TEST_F(DefenderFight, PastAFallenDefenderMonstersWalkOnAndEnterTheCastleFromTheTopFloor) {
    openField();
    fell(2);
    fell(0);
    Monster* low = placeMonster(1, 1, 300);
    // One pixel short of the top floor's melee reach of 340, where the next monster already
    // stands.
    placeMonster(1, 3, 341);
    placeMonster(5, 3, 340);
    placeMonster(7, 3, 740);
    Monster* walker = placeMonster(2, 3, 900);
    step();
    // The three top-floor monsters in reach went in, in one frame, for no reward.
    ASSERT_EQ(layer()->mMonsters.size(), 3u);
    // Five were placed and three are left, still in their order: the floor 1 monster first and the
    // walker last.
    EXPECT_EQ(layer()->mMonsters[0].get(), low);
    EXPECT_EQ(layer()->mMonsters[2].get(), walker);
    EXPECT_EQ(walker->getPositionX(), 899);
    // Floor 1 has lost its defender too, but its monster just walks on from 300; it does not enter
    // the castle there.
    EXPECT_EQ(low->getPositionX(), 299);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 1000);
    EXPECT_TRUE(layer()->mGameRunning);
}

TEST_F(DefenderFight, TheThirdFallOpensTheDefeatBoxInThatFrame) {
    openField();
    fell(0);
    fell(1);
    // Zero hit points still counts as standing, so this defender needs one more hit to fall.
    person(2)->setPersonMaxHp(0);
    Monster* m = placeMonster(1, 3, 340);
    Monster* elsewhere = placeMonster(2, 1, 900);
    // One below the period of 40, so the very next frame strikes.
    m->setAttackCd(39);
    step();
    EXPECT_TRUE(person(2)->getState());
    EXPECT_TRUE(layer()->getChildByName("GameOverBox"));
    EXPECT_FALSE(layer()->mGameRunning);
    EXPECT_FALSE(layer()->mIsWin);
    EXPECT_EQ(layer()->mGameOverFocus, 1);
    EXPECT_TRUE(m->isPaused());
    EXPECT_TRUE(elsewhere->isPaused());
    EXPECT_EQ(MyBox::getInstance()->mGameOverBoxType, game::kGameOverDefeat);
}

TEST_F(DefenderFight, ARayInFlightWhenItsDefenderFallsLandsAndChangesNothing) {
    openField();
    placeMonster(6, 1, 825);
    step(40);
    ASSERT_EQ(sprites("csb/ray-0.png").size(), 1u);
    // The defender goes while the ray is under way; the ray still flies its 60 frames and is
    // removed on arrival.
    fell(0);
    step(60);
    EXPECT_TRUE(sprites("csb/ray-0.png").empty());
    EXPECT_EQ(person(0)->getPersonHp(), 0);
    // No hit may be left waiting for a defender who is gone.
    EXPECT_TRUE(layer()->mPersonHits.empty());
    EXPECT_FALSE(layer()->getChildByName("GameOverBox"));
}

TEST_F(DefenderFight, BloodBarShowsTheDefendersHitPointsCountingBelowOneAsNone) {
    openField();
    auto* bar = layer()->getChildByName<mf::ProgressTimer>("HeroBlood");
    ASSERT_TRUE(bar);
    person(0)->setPersonMaxHp(150);
    person(1)->setPersonMaxHp(-20);
    person(2)->setPersonMaxHp(300);
    step();
    // The sum is 150 + 0 + 300 = 450 of 900, or 50 percent; counting the -20 would give 430.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 450.0f / 900 * 100);
    layer()->removeChildByName("HeroBlood");
    person(0)->setPersonMaxHp(0);
    step(); // a missing bar is skipped
    EXPECT_FLOAT_EQ(bar->getPercentage(), 450.0f / 900 * 100);
}

} // namespace
