// The tank factory through the remote: its navigation table, unlocking, upgrading to the maximum level,
// cancelling, and the keys it drops while a payment is applied.
#include "menus/FactoryLayer.h"
#include "tests/menus/MenuFixture.h"

#include <vector>

namespace {

// The helpers look nodes up by name on each call because boxes, lock sprites and hints come and go
// while a test runs, and a null result is how a test sees that one is gone. child() goes through
// factory() without a check, so it may be called only while the factory screen is showing.
class Factory : public MenuFixture {
  protected:
    FactoryLayer* factory() const { return screen<FactoryLayer>("FactoryLayer"); }
    mf::Node* child(const std::string& name) const { return factory()->getChildByName(name); }
    mf::Node* box() const { return child("UpLevelBox"); }
    // Tells the two halves of the open box apart by x alone, counting stars in the half-open range
    // from x0 to x0 + 150. The callers pass 450 and 755, so the ranges end before 600 and 905 and
    // no star is counted twice. The box must be open.
    int stars(float x0) const {
        int n = 0;
        for (auto& c : box()->getChildren())
            if (auto* s = dynamic_cast<mf::Sprite*>(c.get()))
                if (s->getPicture() == "factorylayer/star.png" && s->getPositionX() >= x0 &&
                    s->getPositionX() < x0 + 150)
                    ++n;
        return n;
    }
    // Moves the frame from tank 0 to the given item along the bottom row or the top row.
    void select(int item) {
        // Left from tank 0 wraps straight to the start item. The others are reached by Right
        // alone, which runs on from the end of the top row into the bottom one: select(4) passes
        // 1, 2 and 3.
        if (item == 6) return key(Key::LeftArrow);
        for (int i = 0; i < item; ++i)
            key(Key::RightArrow);
    }
};

// Indexed by item: 0 to 2 are the top row, 3 to 5 the bottom row, and 6 is the start item.
const mf::Vec2 kFrame[7] = {{305, 480}, {640, 480}, {980, 480}, {305, 225},
                            {640, 225}, {980, 225}, {625, 65}};
// Hint positions for an owned tank here and for a locked one in the next table. Neither has an
// entry for the start item, so an index of 6 must never reach them.
const mf::Vec2 kUpTip[6] = {{150, 500}, {490, 500}, {830, 500}, {150, 250}, {490, 250}, {830, 250}};
const mf::Vec2 kUnlockTip[6] = {{450, 500}, {785, 500}, {1125, 500}, {450, 250}, {785, 250}, {1125, 250}};

TEST_F(Factory, FreshStoreShowsTankZeroOwnedAndTheOthersLocked) {
    toFactory();
    ASSERT_TRUE(factory());
    EXPECT_TRUE(factory()->isKeyboardEnabled());
    EXPECT_FALSE(screen("MainLayer"));
    EXPECT_EQ(text(factory(), "DiamondLabel"), "1150");
    // Figures at level 1. Locked tanks show them too; only their level label is absent.
    const int hurt[6] = {11, 20, 13, 18, 25, 15}, speed[6] = {17, 19, 22, 15, 27, 77};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(factory(), numbered("HurtLabel-", i)), std::to_string(hurt[i])) << i;
        EXPECT_EQ(text(factory(), numbered("SpeedLabel-", i)), std::to_string(speed[i])) << i;
        EXPECT_EQ(text(factory(), numbered("LevelLabel-", i)), i == 0 ? "Lv:1" : "<none>") << i;
        EXPECT_EQ(picture(factory(), numbered("LockSprite-", i)), i == 0 ? "<none>" : "factorylayer/lock.png")
            << i;
    }
    EXPECT_EQ(picture(factory(), "SelectTip"), "factorylayer/uplevel.png");
    EXPECT_EQ(child("SelectTip")->getPosition(), kUpTip[0]);
    EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[0]);
}

TEST_F(Factory, NavigationTableWithFrameAndHint) {
    toFactory();
    // Each step starts where the one before ended, so adding or removing one changes the meaning
    // of all that follow. Item 6 has its own exits, whichever tank it was entered from: Up leads
    // to 4, Down to 1, Left to 5 and Right to 0.
    struct Step {
        Key key;
        int to;
    } walk[] = {
        {Key::RightArrow, 1}, {Key::DpadRight, 2},  {Key::DownArrow, 5},  {Key::DownArrow, 6},
        {Key::UpArrow, 4},    {Key::LeftArrow, 3},  {Key::UpArrow, 0},    {Key::LeftArrow, 6},
        {Key::RightArrow, 0}, {Key::DownArrow, 3},  {Key::DpadDown, 6},   {Key::DownArrow, 1},
        {Key::UpArrow, 6},    {Key::UpArrow, 4},    {Key::UpArrow, 1},    {Key::RightArrow, 2},
        {Key::UpArrow, 6},    {Key::DpadLeft, 5},   {Key::DpadUp, 2},     {Key::RightArrow, 3},
        {Key::RightArrow, 4}, {Key::RightArrow, 5}, {Key::RightArrow, 6},
    };
    int from = 0;
    // The expected hint is carried from step to step, because arriving at item 6 does not change
    // it: after 5 -> 6 it is still the unlock picture at kUnlockTip[5].
    std::string tipPicture = "factorylayer/uplevel.png";
    mf::Vec2 tipAt = kUpTip[0];
    for (auto& s : walk) {
        key(s.key);
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(s.to));
        EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[s.to]);
        EXPECT_EQ(picture(factory(), "SelectCase"),
                  s.to == 6 ? "factorylayer/case-1.png" : "factorylayer/case-0.png");
        if (s.to < 6) { // the start item leaves the hint where it was
            // Nothing is unlocked during the walk, so tank 0 stays the only owned one and the only
            // one with the upgrade hint.
            tipPicture = s.to == 0 ? "factorylayer/uplevel.png" : "factorylayer/unlock.png";
            tipAt = s.to == 0 ? kUpTip[0] : kUnlockTip[s.to];
        }
        EXPECT_EQ(picture(factory(), "SelectTip"), tipPicture);
        EXPECT_EQ(child("SelectTip")->getPosition(), tipAt);
        from = s.to;
    }
    EXPECT_FALSE(child("UpLevelBox"));
    EXPECT_FALSE(child("UnLockBox"));
}

TEST_F(Factory, FramePulsesBetweenOneAndOnePointOneEveryFifthOfASecond) {
    toFactory();
    auto* frame = child("SelectCase");
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(frame->getScale());
        step(12);
    }
    // Whatever the phase, the frame alternates between the two sizes every 12 frames.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    // The exact comparison holds only if the scale jumps between the two values; a gradual change
    // would be caught in between.
    EXPECT_TRUE((seen[0] == 1.0f && seen[1] == 1.1f) || (seen[0] == 1.1f && seen[1] == 1.0f));
}

TEST_F(Factory, UnlockingTankTwoCostsAHundred) {
    toFactory();
    select(2);
    key(Key::Enter);
    // Valid only until the next Enter, which confirms and removes the box, so later checks look it
    // up again.
    auto* unlockBox = child("UnLockBox");
    ASSERT_TRUE(unlockBox);
    EXPECT_EQ(boxText(unlockBox), "解锁老土花费100钻石?");
    key(Key::Enter);
    EXPECT_FALSE(child("UnLockBox"));
    EXPECT_EQ(data()->getDiamondAmount(), 1050);
    EXPECT_TRUE(data()->getTankState(2));
    EXPECT_EQ(text(factory(), "DiamondLabel"), "1050");
    EXPECT_FALSE(child("LockSprite-2"));
    EXPECT_EQ(text(factory(), "LevelLabel-2"), "Lv:1");
    EXPECT_EQ(picture(factory(), "SelectTip"), "factorylayer/uplevel.png");
    EXPECT_EQ(child("SelectTip")->getPosition(), kUpTip[2]);
    EXPECT_EQ(tip("BuySuccessTip"), "解锁成功!");
    // A lock left set would make the factory drop the next Enter, and the upgrade box would not
    // open.
    EXPECT_FALSE(factory()->mPayLock);
    // Now owned: OK opens the upgrade box instead.
    key(Key::Enter);
    EXPECT_TRUE(child("UpLevelBox"));
}

TEST_F(Factory, AnUnlockThatIsCancelledOrShortSpendsNothing) {
    struct Case {
        int diamonds;
        std::vector<Key> keys;
        bool boxStays;
        const char* tipName;
        const char* tipText;
    } cases[] = {
        {1150, {Key::RightArrow, Key::Enter}, false, "BuyFailedTip", "购买失败!"},
        {1150, {Key::Back}, false, "BuyFailedTip", "购买失败!"},
        {1150,
         {Key::RightArrow, Key::LeftArrow, Key::UpArrow, Key::DownArrow, Key::Return},
         false,
         "BuyFailedTip",
         "购买失败!"},
        {149, {Key::Enter}, true, "DiamondNotEnoughTip", "钻石不足!"},
    };
    for (auto& c : cases) {
        // Each case gets its own fresh engine and store. The framework also runs SetUp before the
        // body and TearDown after it, so both must bear being called twice in a row.
        SetUp();
        toFactory();
        // Set after the screen has opened with 1150, so the 149 case, one short of the price,
        // passes only if the purchase reads the current balance.
        data()->setDiamondAmount(c.diamonds);
        select(1); // tank 1 unlocks for 150
        key(Key::Enter);
        ASSERT_TRUE(child("UnLockBox"));
        for (Key k : c.keys)
            key(k);
        EXPECT_EQ(child("UnLockBox") != nullptr, c.boxStays) << c.tipName;
        EXPECT_EQ(tip(c.tipName), c.tipText);
        EXPECT_EQ(data()->getDiamondAmount(), c.diamonds);
        EXPECT_FALSE(data()->getTankState(1));
        EXPECT_TRUE(child("LockSprite-1"));
        EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[1]) << "the box keeps the frame still";
        TearDown();
    }
}

TEST_F(Factory, UpgradingTankFourCostsTwoHundredFiftyAndRaisesItsStatistics) {
    toFactory();
    select(4);
    // The first Enter opens the unlock box and the second accepts, since the box starts on its
    // confirm button.
    keys({Key::Enter, Key::Enter}); // unlock for 150
    ASSERT_TRUE(data()->getTankState(4));
    key(Key::Enter);
    ASSERT_TRUE(box());
    EXPECT_EQ(text(factory(), "HurtLabel-4"), "25");
    EXPECT_EQ(text(factory(), "SpeedLabel-4"), "27");
    key(Key::Enter);
    EXPECT_FALSE(box());
    // 1150 - 150 for the unlock - 250 for the upgrade leaves 750, which the label below must show
    // as well.
    EXPECT_EQ(data()->getDiamondAmount(), 1150 - 150 - 250);
    EXPECT_EQ(data()->getTankLevel(4), 2);
    EXPECT_EQ(text(factory(), "HurtLabel-4"), "30");
    EXPECT_EQ(text(factory(), "SpeedLabel-4"), "24");
    EXPECT_EQ(text(factory(), "LevelLabel-4"), "Lv:2");
    EXPECT_EQ(text(factory(), "DiamondLabel"), "750");
    EXPECT_EQ(tip("BuySuccessTip"), "升级成功!");
}

TEST_F(Factory, UpgradeBoxShowsTheLevelNowAndNext) {
    // Floor pictures stop at 3 while stars go up to 4, so level 3 shows the same floor on both
    // sides but 3 stars against 4. At level 4 there is no next level and both sides are equal.
    struct Case {
        int level;
        const char* left;
        bool leftShown;
        const char* right;
        int leftStars, rightStars;
    } cases[] = {
        {1, "factorylayer/floor-1.png", false, "factorylayer/floor-2.png", 1, 2},
        {2, "factorylayer/floor-2.png", true, "factorylayer/floor-3.png", 2, 3},
        {3, "factorylayer/floor-3.png", true, "factorylayer/floor-3.png", 3, 4},
        {4, "factorylayer/floor-3.png", true, "factorylayer/floor-3.png", 4, 4},
    };
    for (auto& c : cases) {
        SetUp();
        data()->setTankLevel(0, c.level);
        toFactory();
        key(Key::Enter);
        ASSERT_TRUE(box());
        SCOPED_TRACE(c.level);
        EXPECT_EQ(picture(box(), "LeftFloor"), c.left);
        // At level 1 the left floor exists with its picture set but is hidden, so the node is
        // found in every case.
        EXPECT_EQ(box()->getChildByName("LeftFloor")->isVisible(), c.leftShown);
        EXPECT_EQ(picture(box(), "RightFloor"), c.right);
        EXPECT_EQ(stars(450), c.leftStars);
        EXPECT_EQ(stars(755), c.rightStars);
        EXPECT_EQ(box()->getChildByName("UpLevelBox-Case")->getPosition(), mf::Vec2(500, 205));
        TearDown();
    }
}

TEST_F(Factory, AtTheMaximumLevelTheUpgradeOnlyShowsItsTip) {
    data()->setTankLevel(0, 4);
    toFactory();
    key(Key::Enter);
    key(Key::Enter);
    EXPECT_TRUE(box()) << "the box stays open";
    EXPECT_EQ(tip("MaxLevelTip"), "坦克等级已满!");
    EXPECT_EQ(data()->getDiamondAmount(), 1150);
    EXPECT_EQ(data()->getTankLevel(0), 4);
    // Again while it rises: the one tip starts over from the bottom and is gone a second later.
    step(30);
    // Kept to prove below that the second Enter restarts this same node instead of adding another.
    auto* first = child("MaxLevelTip");
    ASSERT_TRUE(first);
    EXPECT_GT(first->getPositionY(), 0);
    key(Key::Enter);
    EXPECT_EQ(child("MaxLevelTip"), first);
    EXPECT_LT(first->getPositionY(), 10);
    // The 58 and 2 frames make up one second from the second Enter. Had the tip kept its first
    // timer, already 30 frames old, it would be gone before this check.
    step(58);
    EXPECT_TRUE(child("MaxLevelTip"));
    step(2);
    EXPECT_FALSE(child("MaxLevelTip"));
}

TEST_F(Factory, UpgradeBoxMovesItsCaseAndClosesWithoutSpending) {
    // The case sits at 500 on confirm and at 805 on cancel, and Left on confirm does not wrap
    // round. For cases that close the box, caseX is not read.
    struct Case {
        std::vector<Key> keys;
        float caseX;
        bool open;
    } cases[] = {
        {{Key::RightArrow}, 805, true},
        {{Key::LeftArrow, Key::DpadLeft}, 500, true},
        {{Key::UpArrow, Key::DownArrow}, 500, true},
        {{Key::RightArrow, Key::Enter}, 0, false},
        {{Key::Back}, 0, false},
    };
    for (auto& c : cases) {
        SetUp();
        toFactory();
        key(Key::Enter);
        for (Key k : c.keys)
            key(k);
        ASSERT_EQ(box() != nullptr, c.open) << c.keys.size();
        if (c.open) {
            EXPECT_EQ(box()->getChildByName("UpLevelBox-Case")->getPositionX(), c.caseX);
        }
        EXPECT_EQ(data()->getDiamondAmount(), 1150);
        EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[0]);
        // Unlike a cancelled unlock, a cancelled upgrade shows no failure tip.
        EXPECT_FALSE(child("BuyFailedTip"));
        EXPECT_TRUE(factory()) << "Back closed the box, not the screen";
        TearDown();
    }
}

TEST_F(Factory, KeysAreDroppedWhileAPaymentIsApplied) {
    toFactory();
    // Set by hand, because a real payment has already released the lock by the time key() returns.
    factory()->mPayLock = true;
    keys({Key::RightArrow, Key::Enter, Key::Back, Key::DownArrow});
    EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[0]);
    EXPECT_FALSE(box());
    EXPECT_TRUE(factory());
    factory()->mPayLock = false;
    // One Right lands on tank 1, which shows that the earlier keys were dropped and not queued for
    // later.
    key(Key::RightArrow);
    EXPECT_EQ(child("SelectCase")->getPosition(), kFrame[1]);
}

TEST_F(Factory, StartItemLeadsToThePassSelectionWithItsKeysOn) {
    toFactory();
    // Left wraps from tank 0 to the start item, and Enter activates it.
    keys({Key::LeftArrow, Key::Enter});
    EXPECT_FALSE(factory());
    auto* pass = screen("PassLayer");
    ASSERT_TRUE(pass);
    // The new screen must take keys itself, or the remote would do nothing once the factory is
    // gone.
    EXPECT_TRUE(pass->isKeyboardEnabled());
}

} // namespace
