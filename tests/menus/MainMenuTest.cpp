// The main menu through the remote: the button cycle, the help picture, the exit box, and the opening
// picture that keeps keys out for 3 s when the tank factory goes back to it.
#include "menus/MainLayer.h"
#include "tests/menus/MenuFixture.h"

#include <vector>

namespace {

class MainMenu : public MenuFixture {
  protected:
    MainLayer* main() const { return screen<MainLayer>("MainLayer"); }
    std::string slot() const { return picture(main(), "Text"); }
    static std::string button(int i) { return "mainlayer/text-" + std::to_string(i) + ".png"; }
};

TEST_F(MainMenu, FreshStartShowsTheGiftedDiamondsAndTakesKeysWhileItsOpeningPictureIsUp) {
    startGame();
    ASSERT_TRUE(main());
    EXPECT_EQ(text(main(), "DiamondLabel"), "1150");
    EXPECT_EQ(slot(), button(0));
    // Loading ended in frame 1, long before the opening picture's 3 s: the keys are already on.
    EXPECT_TRUE(main()->getChildByName("zq_sp"));
    EXPECT_TRUE(main()->isKeyboardEnabled());
    key(Key::RightArrow);
    EXPECT_EQ(slot(), button(1));
    step(177); // frame 179
    EXPECT_TRUE(main()->getChildByName("zq_sp"));
    step(1);
    EXPECT_FALSE(main()->getChildByName("zq_sp"));
}

TEST_F(MainMenu, LeftAndRightCycleThroughTheThreeButtonsAndOtherKeysDoNothing) {
    struct Case {
        std::vector<Key> keys;
        int shown;
    } cases[] = {
        {{Key::LeftArrow}, 2},
        {{Key::LeftArrow, Key::LeftArrow}, 1},
        {{Key::DpadLeft, Key::DpadLeft, Key::DpadLeft}, 0},
        {{Key::RightArrow}, 1},
        {{Key::LeftArrow, Key::RightArrow}, 0}, // Right on exit wraps to start
        {{Key::DpadRight, Key::RightArrow, Key::DpadRight}, 0},
        {{Key::RightArrow, Key::UpArrow, Key::DownArrow, Key::DpadUp, Key::DpadDown}, 1},
        {{Key::Menu, Key::Play, Key::Digit0, Key::Digit9}, 0},
    };
    for (auto& c : cases) {
        SetUp();
        startGame();
        for (Key k : c.keys)
            key(k);
        EXPECT_EQ(slot(), button(c.shown)) << c.keys.size() << " keys";
        EXPECT_EQ(main()->getChildrenCount(), 8u) << "no overlay opened";
        TearDown();
    }
}

TEST_F(MainMenu, HelpPictureTakesOnlyBack) {
    startGame();
    keys({Key::RightArrow, Key::Enter});
    auto* help = main()->getChildByName<mf::Sprite>("HelpBg");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->getPicture(), "mainlayer/helpbg_0.png");
    EXPECT_EQ(help->getLocalZOrder(), 100);
    keys({Key::LeftArrow, Key::RightArrow, Key::Enter, Key::DpadCenter, Key::UpArrow});
    EXPECT_TRUE(main()->getChildByName("HelpBg"));
    EXPECT_FALSE(main()->getChildByName("ExitBox"));
    EXPECT_EQ(slot(), button(1));
    key(Key::Back);
    EXPECT_FALSE(main()->getChildByName("HelpBg"));
    EXPECT_EQ(slot(), button(1));
    EXPECT_EQ(screen("FactoryLayer"), nullptr);
}

TEST_F(MainMenu, ExitBoxFlipsItsFocusAndOnlyItsConfirmEndsTheGame) {
    startGame();
    key(Key::Back);
    auto* box = main()->getChildByName("ExitBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(MyBox::getInstance()->mBtnIndex, 0);
    EXPECT_EQ(picture(box, "LeftBtn"), "box/surebtn-0.png");
    key(Key::RightArrow); // focus on cancel
    EXPECT_EQ(MyBox::getInstance()->mBtnIndex, 1);
    EXPECT_EQ(picture(box, "RightBtn"), "box/cancelbtn-1.png");
    EXPECT_EQ(slot(), button(0)) << "the box keeps the menu's selection still";
    key(Key::Enter);
    EXPECT_FALSE(main()->getChildByName("ExitBox"));
    EXPECT_FALSE(mf::Director::getInstance().isEnded());

    // Return is Back: the box again, and Back closes it with the selection unchanged.
    keys({Key::LeftArrow, Key::Return});
    EXPECT_TRUE(main()->getChildByName("ExitBox"));
    key(Key::Back);
    EXPECT_FALSE(main()->getChildByName("ExitBox"));
    EXPECT_EQ(slot(), button(2));

    // OK on the exit button opens it too; Left twice focuses confirm again, and OK ends the game.
    key(Key::DpadCenter);
    ASSERT_TRUE(main()->getChildByName("ExitBox"));
    keys({Key::LeftArrow, Key::DpadLeft, Key::UpArrow});
    EXPECT_EQ(MyBox::getInstance()->mBtnIndex, 0);
    key(Key::Enter);
    EXPECT_TRUE(mf::Director::getInstance().isEnded());
}

TEST_F(MainMenu, BackFromTheFactoryBuildsANewMenuThatIgnoresKeysForThreeSeconds) {
    startGame();
    keys({Key::RightArrow, Key::RightArrow, Key::RightArrow, Key::Enter});
    ASSERT_TRUE(screen("FactoryLayer"));
    EXPECT_FALSE(main());
    key(Key::Back);
    ASSERT_TRUE(main());
    EXPECT_FALSE(screen("FactoryLayer"));
    EXPECT_EQ(slot(), button(0));
    EXPECT_TRUE(main()->getChildByName("zq_sp"));
    EXPECT_FALSE(main()->isKeyboardEnabled());
    // The menu came in frame F; its 3 s end in frame F + 180. Keys before then do nothing.
    for (Key k : {Key::RightArrow, Key::Back, Key::Enter}) {
        key(k);
        step(40);
    }
    step(179 - 3 * 41);
    EXPECT_TRUE(main()->getChildByName("zq_sp"));
    EXPECT_EQ(slot(), button(0));
    EXPECT_FALSE(main()->getChildByName("ExitBox"));
    EXPECT_TRUE(main());
    step(1);
    EXPECT_FALSE(main()->getChildByName("zq_sp"));
    EXPECT_TRUE(main()->isKeyboardEnabled());
    key(Key::LeftArrow);
    EXPECT_EQ(slot(), button(2));
}

} // namespace
