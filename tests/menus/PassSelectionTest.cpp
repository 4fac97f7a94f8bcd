// The pass selection through the remote: the opening page for a pass level, locks and stars, page turns,
// the tip against skipping passes, and the ways on and back.
#include "menus/PassLayer.h"
#include "menus/RecommendLayer.h"
#include "tests/menus/MenuFixture.h"

#include <set>
#include <vector>

namespace {

// Opens the pass selection at a chosen pass level and reads the layer back by child name. pass()
// looks the layer up again on each call, since leaving and returning builds a new one; child()
// dereferences the result, so the pass selection has to be on screen.
class PassSelection : public MenuFixture {
  protected:
    PassLayer* pass() const { return screen<PassLayer>("PassLayer"); }
    mf::Node* child(const std::string& name) const { return pass()->getChildByName(name); }
    // Opens the pass selection as a return from a battle does, with this pass level.
    void openOn(int passLevel) {
        // Both values must be stored before startGame(), which already steps the frame in which
        // loading ends and the first menu opens. State 1 leads past the main menu and is back at 0
        // once the pass selection is up.
        data()->setPassLevel(passLevel);
        data()->setEnterStartSceneState(1);
        startGame();
        ASSERT_TRUE(pass());
        ASSERT_TRUE(pass()->isKeyboardEnabled());
    }
    // Which family members the layer holds, by number.
    std::set<int> present(const char* prefix) const {
        // Probing 1 to 20 covers tiles numbered within their page (1 to 6) as well as labels and
        // stars numbered by pass.
        std::set<int> found;
        for (int n = 1; n <= 20; ++n)
            if (child(numbered(prefix, n))) found.insert(n);
        return found;
    }
};

TEST_F(PassSelection, OpensOnThePassLevelWithLocksAboveItAndStarsBelow) {
    // Tiles stand 190 apart from x 165, six to a full page. Level 9 is the third tile of page 2,
    // so the marker is at 165 + 2 * 190 = 545; passes 10 to 12 are locked as tiles 4 to 6, while
    // the stars carry pass numbers 7 and 8. The newest pass itself has neither lock nor star.
    struct Case {
        int level;
        mf::Vec2 marker, mapArrow;
        std::set<int> numbers, lockTiles, stars;
        bool leftArrow, rightArrow;
    } cases[] = {
        {1, {165, 72}, {250, 240}, {1, 2, 3, 4, 5, 6}, {2, 3, 4, 5, 6}, {}, false, true},
        {6, {1115, 72}, {525, 295}, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3, 4, 5}, false, true},
        {9, {545, 72}, {400, 450}, {7, 8, 9, 10, 11, 12}, {4, 5, 6}, {7, 8}, true, true},
        {12, {1115, 72}, {690, 375}, {7, 8, 9, 10, 11, 12}, {}, {7, 8, 9, 10, 11}, true, true},
        {18, {1115, 72}, {720, 580}, {13, 14, 15, 16, 17, 18}, {}, {13, 14, 15, 16, 17}, true, true},
        {19, {165, 72}, {765, 535}, {19, 20}, {2}, {}, true, false},
        {20, {355, 72}, {845, 525}, {19, 20}, {}, {19}, true, false},
    };
    for (auto& c : cases) {
        // The rows share one test body, so each needs a fresh store; otherwise the pass level and
        // state of the row before would carry over.
        SetUp();
        openOn(c.level);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(child("SelectCase")->getPosition(), c.marker);
        EXPECT_EQ(child("SelectCase")->getLocalZOrder(), 1);
        EXPECT_EQ(child("MapArrow")->getPosition(), c.mapArrow);
        EXPECT_EQ(present("PassNumberLabel-"), c.numbers);
        EXPECT_EQ(present("PassLock-"), c.lockTiles);
        EXPECT_EQ(present("PassStarNumber-"), c.stars);
        // Backgrounds are numbered within the page, so their count is compared, not their numbers:
        // six on a full page, two on page 4.
        EXPECT_EQ(present("PassBg-").size(), c.numbers.size());
        EXPECT_EQ(child("ArrowLeft")->isVisible(), c.leftArrow);
        EXPECT_EQ(child("ArrowRight")->isVisible(), c.rightArrow);
        EXPECT_EQ(text(pass(), numbered("PassNumberLabel-", c.level)), std::to_string(c.level));
        EXPECT_EQ(data()->getEnterStartSceneState(), 0);
        TearDown();
    }
}

TEST_F(PassSelection, PageFourNamesTilesByIndexAndNumbersAndStarsByPass) {
    openOn(20);
    EXPECT_EQ(picture(pass(), "PassBg-1"), "passlayer/passbg-1_0.png");
    EXPECT_EQ(child("PassBg-2")->getPosition(), mf::Vec2(355, 72));
    EXPECT_EQ(child("PassNumberLabel-20")->getPosition(), mf::Vec2(355, 27));
    EXPECT_EQ(child("PassStarNumber-19")->getPosition(), mf::Vec2(165, 127));
    EXPECT_EQ(child("PassStarNumber-19")->getScale(), 0.5f);
    EXPECT_FALSE(child("PassBg-3"));
}

TEST_F(PassSelection, LeftAndRightWalkPassesAndTurnPagesAtTheEnds) {
    openOn(6);
    key(Key::RightArrow); // pass 7, page 2
    EXPECT_EQ(child("SelectCase")->getPosition(), mf::Vec2(165, 72));
    EXPECT_EQ(child("MapArrow")->getPosition(), mf::Vec2(450, 340));
    EXPECT_EQ(present("PassNumberLabel-"), (std::set<int>{7, 8, 9, 10, 11, 12}));
    // At pass level 6, passes 7 to 12 are all locked, and locks count by tile, hence 1 to 6.
    EXPECT_EQ(present("PassLock-"), (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(present("PassStarNumber-").empty());
    EXPECT_TRUE(child("ArrowLeft")->isVisible());
    key(Key::DpadLeft); // back to pass 6 on page 1
    EXPECT_EQ(child("SelectCase")->getPosition(), mf::Vec2(1115, 72));
    EXPECT_EQ(present("PassStarNumber-"), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(child("ArrowLeft")->isVisible());
    for (int i = 0; i < 5; ++i)
        key(Key::LeftArrow);
    EXPECT_EQ(child("MapArrow")->getPosition(), mf::Vec2(250, 240));
    keys({Key::LeftArrow, Key::UpArrow, Key::DownArrow}); // nothing left of pass 1; up and down do nothing
    EXPECT_EQ(child("SelectCase")->getPosition(), mf::Vec2(165, 72));
    EXPECT_EQ(child("MapArrow")->getPosition(), mf::Vec2(250, 240));
    // All the way right: pass 20 is the last.
    for (int i = 0; i < 25; ++i)
        key(Key::RightArrow);
    // From pass 1 it takes 19 presses to reach pass 20; the other 6 leave the selection there
    // instead of wrapping round.
    EXPECT_EQ(child("SelectCase")->getPosition(), mf::Vec2(355, 72));
    EXPECT_EQ(child("MapArrow")->getPosition(), mf::Vec2(845, 525));
    EXPECT_EQ(present("PassNumberLabel-"), (std::set<int>{19, 20}));
    EXPECT_FALSE(child("ArrowRight")->isVisible());
}

TEST_F(PassSelection, OkOnALockedPassShowsOneTipAgainstSkipping) {
    openOn(1);
    key(Key::RightArrow);
    key(Key::Enter);
    EXPECT_EQ(tip("EnterFailedTip"), "请勿跳级选关!");
    EXPECT_TRUE(pass());
    EXPECT_EQ(data()->getNowSelectPass(), 1);
    step(30);
    auto* first = child("EnterFailedTip");
    ASSERT_TRUE(first);
    EXPECT_GT(first->getPositionY(), 50);
    key(Key::Enter); // restarts the same tip from the bottom
    EXPECT_EQ(child("EnterFailedTip"), first);
    EXPECT_LT(first->getPositionY(), 10);
    // getChildByName gives back a single node, so a second tip of the same name would show up only
    // in a count.
    int tips = 0;
    for (auto& c : pass()->getChildren())
        tips += c->getName() == "EnterFailedTip";
    EXPECT_EQ(tips, 1);
    // key() already stepped one frame, so this makes 59 since the second OK; by the 61st the tip
    // is gone. Counted from the first OK it is frame 90, so the restart renews the tip's time as
    // well as its height.
    step(58);
    EXPECT_TRUE(child("EnterFailedTip"));
    step(2);
    EXPECT_FALSE(child("EnterFailedTip"));
}

TEST_F(PassSelection, OkOnAnOpenPassStoresItAndOpensTheRecommendScreen) {
    openOn(8);
    for (int i = 0; i < 4; ++i)
        key(Key::LeftArrow); // pass 4, starred, on page 1
    key(Key::Enter);
    EXPECT_EQ(data()->getNowSelectPass(), 4);
    EXPECT_FALSE(pass());
    auto* recommend = screen("RecommendLayer");
    ASSERT_TRUE(recommend);
    EXPECT_TRUE(recommend->isKeyboardEnabled());
    // One child means the recommend screen replaced the pass selection rather than lying on top of
    // it.
    EXPECT_EQ(scene()->getChildrenCount(), 1u);
}

TEST_F(PassSelection, BackGoesToANewTankFactory) {
    openOn(3);
    key(Key::Back);
    EXPECT_FALSE(pass());
    auto* factory = screen("FactoryLayer");
    ASSERT_TRUE(factory);
    EXPECT_TRUE(factory->isKeyboardEnabled());
    // And the factory's start item comes back to a new pass selection on the newest pass.
    keys({Key::LeftArrow, Key::Enter});
    ASSERT_TRUE(pass());
    // This is the place of pass 3, the stored pass level: coming from the factory also opens on
    // the newest pass.
    EXPECT_EQ(child("MapArrow")->getPosition(), mf::Vec2(400, 310));
}

TEST_F(PassSelection, AStoredPassLevelOutsideOneToTwentyShowsThePassesThatExist) {
    struct Case {
        int stored;
        mf::Vec2 mapArrow;
    } cases[] = {{0, {250, 240}}, {-7, {250, 240}}, {21, {845, 525}}, {1000, {845, 525}}};
    for (auto& c : cases) {
        SetUp();
        openOn(c.stored);
        EXPECT_EQ(child("MapArrow")->getPosition(), c.mapArrow) << c.stored;
        // Levels below 1 open as pass 1 and levels above 20 as pass 20, and walking has to work
        // from there. From 20, Right has nowhere to go and the two Lefts reach 18, turning to page
        // 3.
        keys({Key::RightArrow, Key::LeftArrow, Key::LeftArrow});
        EXPECT_TRUE(pass());
        TearDown();
    }
}

} // namespace
