// The whole loop on a fresh store, with the remote only: main menu, tank factory, pass selection,
// recommend screen, the battle of pass 1 won with a built tank, the victory gift, and back to the pass
// selection with pass 2 open. Also what every menu shares: unlisted keys do nothing, a held OK acts
// when it is let go.
#include "app/GameScene.h"
#include "battle/GameLayer.h"
#include "menus/FactoryLayer.h"
#include "tests/menus/MenuFixture.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

class MenuToBattle : public MenuFixture {
  protected:
    GameLayer* battle() const { return screen<GameLayer>("GameLayer"); }
    // Steps until `done` holds, at most `limit` frames; false when it never did.
    template <class Done> bool stepUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
};

TEST_F(MenuToBattle, FreshStoreToAWonFirstPassAndBackToThePassSelection) {
    startGame();
    key(Key::Enter); // main menu: start
    ASSERT_TRUE(screen("FactoryLayer"));
    // Tank 0 up to level 4 for 3 x 200 diamonds: the upgrade box and its upgrade case, three times.
    for (int i = 0; i < 3; ++i)
        keys({Key::Enter, Key::Enter});
    ASSERT_EQ(data()->getTankLevel(0), 4);
    ASSERT_EQ(data()->getDiamondAmount(), 1150 - 600);
    keys({Key::LeftArrow, Key::Enter}); // the start item
    ASSERT_TRUE(screen("PassLayer"));
    key(Key::Enter); // pass 1
    ASSERT_TRUE(screen("RecommendLayer"));
    EXPECT_EQ(data()->getNowSelectPass(), 1);
    keys({Key::DownArrow, Key::Enter}); // the start button
    step(1);
    ASSERT_EQ(std::string(scene()->className()), "GameScene");

    ASSERT_TRUE(stepUntil([&] { return battle() && battle()->mGameRunning; }, 1000));
    // Slot 0 is selected: OK opens the build panel on tank 0, OK builds it for 30 diamonds.
    keys({Key::Enter, Key::Enter});
    ASSERT_EQ(data()->getDiamondAmount(), 550 - 30);
    ASSERT_TRUE(battle()->mTankTypeBuilt[0]);

    // The first pass teaches a skill once; its box is confirmed when it shows. Nothing else is pressed.
    bool won = stepUntil(
        [&] {
            if (battle()->getChildByName("UseSkillBox") && battle()->mCaseMoveDone) key(Key::Enter);
            return battle()->getChildByName("GameOverBox") != nullptr;
        },
        60 * 600);
    ASSERT_TRUE(won);
    ASSERT_TRUE(battle()->mIsWin);
    EXPECT_EQ(data()->getPassLevel(), 2);
    int before = data()->getDiamondAmount();
    key(Key::Enter); // the gift
    EXPECT_EQ(data()->getDiamondAmount(), before + 80);
    key(Key::Back); // leave to the menus
    EXPECT_EQ(data()->getEnterStartSceneState(), 1);
    step(1);
    ASSERT_EQ(std::string(scene()->className()), "StartScene");
    step(1); // its loading reports back
    auto* pass = screen<mf::Layer>("PassLayer");
    ASSERT_TRUE(pass);
    EXPECT_FALSE(screen("MainLayer"));
    EXPECT_TRUE(pass->isKeyboardEnabled());
    EXPECT_EQ(data()->getEnterStartSceneState(), 0);
    // Pass 2 is the newest: selected, neither locked nor starred; pass 1 has its star.
    EXPECT_EQ(pass->getChildByName("MapArrow")->getPosition(), mf::Vec2(325, 280));
    EXPECT_FALSE(pass->getChildByName("PassLock-2"));
    EXPECT_TRUE(pass->getChildByName("PassLock-3"));
    EXPECT_TRUE(pass->getChildByName("PassStarNumber-1"));
    EXPECT_FALSE(pass->getChildByName("PassStarNumber-2"));
    key(Key::Enter);
    EXPECT_TRUE(screen("RecommendLayer"));
    EXPECT_EQ(data()->getNowSelectPass(), 2);
}

} // namespace

namespace {

class MenuKeys : public MenuFixture {};

TEST_F(MenuKeys, UnlistedKeysChangeNothingOnAnyMenu) {
    struct Case {
        const char* screen;
        std::function<void()> open;
    } cases[] = {
        {"MainLayer", [this] { startGame(); }},
        {"FactoryLayer", [this] { toFactory(); }},
        {"PassLayer", [this] { toPassSelection(); }},
        {"RecommendLayer", [this] { toRecommend(); }},
    };
    for (auto& c : cases) {
        SetUp();
        c.open();
        step(240); // past the main menu's opening picture, and a whole number of marker pulses
        ASSERT_TRUE(screen(c.screen));
        auto before = menu()->dump().dump();
        auto& director = mf::Director::getInstance();
        for (int code : {18, 165, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 0, 200}) {
            director.queueKey(static_cast<Key>(code), true);
            director.queueKey(static_cast<Key>(code), false);
        }
        step(24);
        EXPECT_EQ(menu()->dump().dump(), before) << c.screen;
        EXPECT_TRUE(screen(c.screen));
        TearDown();
    }
}

TEST_F(MenuKeys, EachMenuTellsTheBoxOnTopAndWhetherItTakesKeys) {
    auto openBox = [this](const char* name) {
        auto* s = dynamic_cast<const RemoteScreen*>(screen(name));
        return s ? std::string(s->openBox()) : std::string("<no screen>");
    };
    startGame();
    step(240); // past the opening picture
    EXPECT_EQ(openBox("MainLayer"), "");
    key(Key::Back);
    EXPECT_EQ(openBox("MainLayer"), "ExitBox");
    keys({Key::Back, Key::RightArrow, Key::Enter});
    EXPECT_EQ(openBox("MainLayer"), "HelpBg");
    keys({Key::Back, Key::LeftArrow, Key::Enter});

    auto* factory = screen<FactoryLayer>("FactoryLayer");
    ASSERT_TRUE(factory);
    EXPECT_EQ(openBox("FactoryLayer"), "");
    key(Key::Enter); // tank 0 is unlocked: its upgrade box
    EXPECT_EQ(openBox("FactoryLayer"), "UpLevelBox");
    keys({Key::Back, Key::RightArrow, Key::Enter}); // tank 1 is locked
    EXPECT_EQ(openBox("FactoryLayer"), "UnLockBox");
    EXPECT_TRUE(factory->takesKeys());
    factory->mPayLock = true;
    EXPECT_FALSE(factory->takesKeys());
    factory->mPayLock = false;
    keys({Key::Back, Key::LeftArrow, Key::LeftArrow, Key::Enter}); // the start item

    EXPECT_EQ(openBox("PassLayer"), "");
    key(Key::Enter);
    EXPECT_EQ(openBox("RecommendLayer"), "");
    key(Key::Enter); // the first prop
    EXPECT_EQ(openBox("RecommendLayer"), "BuyBox");
}

TEST_F(MenuKeys, AHeldOkActsOnceWhenItIsLetGo) {
    startGame();
    auto& director = mf::Director::getInstance();
    director.queueKey(Key::Enter, true);
    step(30);
    EXPECT_TRUE(screen("MainLayer"));
    director.queueKey(Key::Enter, false);
    step(1);
    ASSERT_TRUE(screen("FactoryLayer"));
    EXPECT_EQ(screen("FactoryLayer")->getChildByName("UpLevelBox"), nullptr);
}

} // namespace
