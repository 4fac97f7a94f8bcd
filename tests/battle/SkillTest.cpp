// Tank skills and props: paying for a use, the one-second effect, and each skill's landing.
#include "battle/TankSkill.h"
#include "tests/battle/CombatFixture.h"

#include <vector>

namespace {

// Follows a tank skill from the request to its effect on the field. A request is paid with a prop
// or 30 diamonds and starts an effect of 60 frames; its end sets mSkillLanding, and the next frame
// applies the skill to the monsters or defenders. TankSkill and GameData are singletons that
// outlive a scene, so the helper sets amounts explicitly for each battle. Tests that loop over
// cases call SetUp() and TearDown() themselves to get a new field each time.
class SkillTest : public CombatFixture {
  protected:
    // A running battle with the tank of type t built (30 diamonds) and `diamonds` left afterwards.
    void fieldWithTank(int t, int diamonds = 1000, int props = 0) {
        // Building costs 30, so the store is filled first and set to the wanted amount only after
        // the tank stands. That lets a case start with 0 diamonds.
        GameData::getInstance()->setDiamondAmount(1000);
        GameData::getInstance()->setPropAmount(t, props);
        openField();
        // Types 0 to 2 pass 0 and types 3 to 5 pass 1, with the remainder as second argument: type
        // 4 becomes buildTank(1, 1).
        ASSERT_TRUE(buildTank(t < 3 ? 0 : 1, t % 3));
        GameData::getInstance()->setDiamondAmount(diamonds);
    }
    // Asks for skill t and lets its effect run out: it lands in the frame after the second is over.
    void useAndLand(int t) {
        layer()->requestTankSkill(t);
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks
        // there still run.
        ASSERT_TRUE(TankSkill::getInstance()->getSkillState());
        step(60);
        // After 60 frames the skill is only marked as landing; the extra step applies it.
        ASSERT_TRUE(layer()->mSkillLanding);
        step(1);
    }
};

TEST_F(SkillTest, PaidByAPropFirstThenThirtyDiamondsElseRefusedWithTipFive) {
    // A prop is used before diamonds: {3, 500} ends with 2 props and 500 diamonds. The last two
    // rows sit on either side of the price, as 30 is enough and 29 is not.
    struct Case {
        int props, diamonds;
        bool fires;
        int propsAfter, diamondsAfter;
    } cases[] = {
        {1, 0, true, 0, 0},
        {3, 500, true, 2, 500},
        {0, 30, true, 0, 0},
        {0, 29, false, 0, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.props << " props, " << c.diamonds << " diamonds");
        SetUp();
        fieldWithTank(0, c.diamonds, c.props);
        layer()->requestTankSkill(0);
        EXPECT_EQ(TankSkill::getInstance()->getSkillState(), c.fires);
        EXPECT_EQ(layer()->getChildByName("SkillNode") != nullptr, c.fires);
        EXPECT_EQ(layer()->getChildByName("DiamondNotEnoughTip") != nullptr, !c.fires);
        EXPECT_EQ(GameData::getInstance()->getPropAmount(0), c.propsAfter);
        EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), c.diamondsAfter);
        EXPECT_EQ(labelText("PropLabel-0"), std::to_string(c.propsAfter));
        // Only the {0, 30} row pays with diamonds, so the counter on screen is compared for that
        // one.
        if (c.fires && c.props == 0) {
            EXPECT_EQ(labelText("DiamondLabel"), std::to_string(c.diamondsAfter));
        }
        TearDown();
    }
}

TEST_F(SkillTest, OneSkillAtATimeAndOnlyWithItsTankBuilt) {
    fieldWithTank(0);
    // The request is refused before payment, so the 1000 diamonds stay.
    layer()->requestTankSkill(1); // no tank of type 1
    EXPECT_TRUE(layer()->getChildByName("TankBuildTip"));
    EXPECT_FALSE(TankSkill::getInstance()->getSkillState());
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 1000);

    layer()->requestTankSkill(0);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 970);
    step(30);
    layer()->requestTankSkill(0); // during the effect: ignored, costs nothing
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 970);
    auto* effect = layer()->getChildByName("SkillNode");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getPosition(), mf::Vec2(640, 360));
    // 30 + 29 frames leave the effect on its last one.
    step(29);
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
    step(1);
    EXPECT_FALSE(layer()->getChildByName("SkillNode"));
    EXPECT_FALSE(TankSkill::getInstance()->getSkillState());
    EXPECT_TRUE(layer()->mSkillLanding);
    // The skill state is already cleared although the landing is still due, so a new request is
    // accepted and charged: 970 - 30 = 940.
    layer()->requestTankSkill(0);
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 940);
}

TEST_F(SkillTest, DamageSkillsTakeTwoHundredFiftyFromEveryMonsterAndKillBelowZero) {
    for (int skill : {0, 1, 2}) {
        SCOPED_TRACE(skill);
        SetUp();
        fieldWithTank(skill);
        // Two that die next to each other: the second must not be passed over.
        Monster* a = placeMonster(1, 1, 800);
        Monster* b = placeMonster(7, 2, 800);
        mf::Ref<Monster> c = placeMonster(6, 3, 800); // 300
        Monster* d = placeMonster(10, 1, 900);        // 550
        mf::Ref<Monster> e = placeMonster(3, 2, 900); // 220 + 30 = 250
        // Negative damage adds hit points, which brings this monster to exactly the skill's 250.
        e->setMonsterHp(-30);
        (void)a;
        (void)b;
        useAndLand(skill);
        ASSERT_EQ(layer()->mMonsters.size(), 3u);
        // The first two entries died, at 120 - 250 and 100 - 250, and the survivors keep their
        // order.
        EXPECT_EQ(layer()->mMonsters[0].get(), c.get());
        EXPECT_EQ(c->getMonsterHp(), 50);
        EXPECT_EQ(d->getMonsterHp(), 300);
        EXPECT_EQ(e->getMonsterHp(), 0); // exactly 250 survives with 0
        // The skill costs 30 and each of the two kills pays 10, which leaves 990.
        EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 1000 - 30 + 20);
        EXPECT_EQ(explosions("boom1-"), 2);
        EXPECT_TRUE(damageNumbers().empty()); // skills show no numbers
        EXPECT_EQ(layer()->mTargetMonster, nullptr);
        TearDown();
    }
}

TEST_F(SkillTest, InTheLandingFrameNoBulletMovesOrHits) {
    // A large value means a long wait between shots, so the built tank adds no bullet of its own
    // and the count of two below holds.
    storeInt("TankSpeed-0", 1000);
    fieldWithTank(0);
    Monster* m = placeMonster(8, 1, 800);
    layer()->requestTankSkill(0);
    // Stops right before the landing frame, so both bullets are in flight when the skill lands.
    step(60);
    mf::Ref<Bullet> onTarget = fireBullet(0, m->getPosition()); // held: the hit removes it from the field
    Bullet* far = fireBullet(0, {300, 300});
    step(1);
    EXPECT_EQ(m->getMonsterHp(), 400 - 250);
    EXPECT_EQ(far->getPosition(), mf::Vec2(300, 300));
    EXPECT_EQ(layer()->mBullets.size(), 2u);
    // One frame later bullets work again, and the one on the monster takes its damage from the
    // remaining 150.
    step(1);
    EXPECT_EQ(m->getMonsterHp(), 150 - GameData::getInstance()->getTankHurt(0));
    EXPECT_FALSE(onTarget->getParent());
}

TEST_F(SkillTest, FreezeStopsEveryMonsterForFourSecondsWithoutRestartingARunningFreeze) {
    fieldWithTank(3);
    Monster* early = placeMonster(2, 1, 900);
    Monster* fresh = placeMonster(2, 2, 900);
    early->setIceState();
    step(100);
    const float x = fresh->getPositionX();
    useAndLand(3); // 61 frames later
    EXPECT_TRUE(early->getIcedState());
    EXPECT_TRUE(fresh->getIcedState());
    // The early freeze has used 100 + 61 = 161 of its 240 frames, so 79 more end it. A restart by
    // the skill would keep it frozen here.
    step(240 - 161);
    EXPECT_FALSE(early->getIcedState()); // its own 4 s
    EXPECT_TRUE(fresh->getIcedState());
    // The fresh freeze began in the landing frame: 79 + 160 = 239 frames later it still holds, and
    // one more ends it.
    step(160);
    EXPECT_TRUE(fresh->getIcedState());
    step(1);
    EXPECT_FALSE(fresh->getIcedState());
    EXPECT_EQ(fresh->getPositionX(), x - 61); // it walked up to the landing frame, that one included
}

TEST_F(SkillTest, ShieldCoversEveryDefenderFallenOnesIncludedForFourSeconds) {
    fieldWithTank(4);
    // The fallen defender is off the field but can still be reached through person(1), and the
    // skill covers it too.
    fell(1);
    useAndLand(4);
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(person(d)->getShieldState()) << d;
        EXPECT_TRUE(person(d)->getChildByName("Shield")) << d;
    }
    step(240);
    EXPECT_FALSE(person(0)->getShieldState());
    EXPECT_FALSE(person(2)->getChildByName("Shield"));
}

TEST_F(SkillTest, HealAddsAHundredUpToThreeHundredAndTheFallenStayFallen) {
    fieldWithTank(5);
    person(0)->setPersonMaxHp(250);
    fell(1);
    person(2)->setPersonMaxHp(120);
    useAndLand(5);
    // 250 + 100 is cut to 300, while 120 + 100 = 220 stays below the limit.
    EXPECT_EQ(person(0)->getPersonHp(), 300);
    // The fallen defender gains the hit points as well, but neither its flag nor its place on the
    // layer comes back.
    EXPECT_EQ(person(1)->getPersonHp(), 100);
    EXPECT_TRUE(person(1)->getState());
    EXPECT_FALSE(layer()->getChildByName("Person-1"));
    EXPECT_EQ(person(2)->getPersonHp(), 220);
}

TEST_F(SkillTest, ANewBattleStartsWithNoSkillInProgress) {
    fieldWithTank(0);
    layer()->requestTankSkill(0);
    step(30);
    ASSERT_TRUE(TankSkill::getInstance()->getSkillState());
    // Restarted during the effect: the old battle's timer never ends the skill.
    scene = GameScene::create();
    mf::Director::getInstance().replaceScene(scene);
    // The new scene needs these frames before layer() can return its battle layer.
    step(kLayerFrame + 1);
    ASSERT_TRUE(layer());
    // The singleton still held the running skill of the replaced battle. Unless the new one clears
    // it, each request would be ignored as coming during an effect.
    EXPECT_FALSE(TankSkill::getInstance()->getSkillState());
    EXPECT_FALSE(TankSkill::getInstance()->mSkillAction);
    // The new battle waits behind this tip; it has to be removed and the game resumed before a
    // tank is built and a skill requested.
    layer()->removeChildByName("OkTip");
    layer()->resumeGame();
    ASSERT_TRUE(buildTank(0, 0));
    layer()->requestTankSkill(0);
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
}

} // namespace
