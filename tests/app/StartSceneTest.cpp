// The start scene: preload order, the daily diamonds, which menu it opens, and the end of loading.
#include "app/StartScene.h"
#include "engine/io/Clock.h"
#include "tests/app/GameFixture.h"

#include <string>
#include <vector>

namespace {

// Checks the start scene through a fixed clock and the shared GameData. Each scene test calls
// startOn, which builds the scene and makes it the running one, then reads the node tree and
// GameData. Stepping one frame finishes loading, so checks made before step(1) see the locked menu
// and those after it the usable one.
class Start : public GameFixture {
  protected:
    mf::Ref<StartScene> startOn(int day) {
        // The day is fixed before the scene exists, so whichever step reads the clock sees it.
        mf::Clock::fix({2026, 12, day, 10, 0});
        auto scene = StartScene::createScene();
        mf::Director::getInstance().runWithScene(scene);
        return scene;
    }
};

TEST_F(Start, PreloadsTheTwentySevenAtlasesInOrder) {
    auto names = startScenePreloadNames();
    std::vector<std::string> expected = {"csb/boss1/1", "csb/boom1/1", "csb/boss2/2",
                                         "csb/boom2/2", "csb/boss3/3", "csb/boom3/3"};
    // Effect and tank alternate within each number: 6 boss and boom names, 12 here and 9 enemies
    // make 27.
    for (int j = 1; j <= 6; ++j) {
        expected.push_back("csb/effect" + std::to_string(j) + "/" + std::to_string(j));
        expected.push_back("csb/tank" + std::to_string(j) + "/" + std::to_string(j));
    }
    for (int k = 1; k <= 9; ++k)
        expected.push_back("csb/enemy" + std::to_string(k) + "/" + std::to_string(k));
    EXPECT_EQ(names, expected);
}

TEST_F(Start, DailyDiamondsComeOncePerDayOfTheMonth) {
    // A visit adds 150 only when its day differs from the stored one: 1150 stays on the second 5,
    // 6 gives 1300, and going back to 5 gives 1450.
    struct Visit {
        int day;
        int diamondsAfter;
    } visits[] = {{5, 1150}, {5, 1150}, {6, 1300}, {6, 1300}, {5, 1450}};
    for (auto& v : visits) {
        auto scene = startOn(v.day);
        EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), v.diamondsAfter) << v.day;
        EXPECT_EQ(GameData::getInstance()->getNowDay(), v.day);
        scene.reset();
        restart();
    }
}

TEST_F(Start, MainMenuGetsItsKeysWhenLoadingEnds) {
    auto scene = startOn(1);
    auto* menu = scene->getChildByName<mf::Layer>("MainLayer");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(scene->getChildByName("LoadLayer"));
    EXPECT_FALSE(menu->isKeyboardEnabled());
    step(1); // all 27 requests were made before the first frame and report at its end
    EXPECT_FALSE(scene->getChildByName("LoadLayer"));
    EXPECT_TRUE(menu->isKeyboardEnabled());
    EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 0);
}

TEST_F(Start, ComingBackFromABattleOpensThePassSelection) {
    // Must be set before startOn, as the scene chooses its menu from it.
    GameData::getInstance()->setEnterStartSceneState(1);
    auto scene = startOn(1);
    EXPECT_FALSE(scene->getChildByName("MainLayer"));
    auto* pass = scene->getChildByName<mf::Layer>("PassLayer");
    ASSERT_TRUE(pass);
    EXPECT_FALSE(pass->isKeyboardEnabled());
    step(1);
    EXPECT_TRUE(pass->isKeyboardEnabled());
    // The 1 is used up by this start.
    EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 0);
}

} // namespace
