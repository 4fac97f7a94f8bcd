// The scene flow driven in-process with real key events: keys arriving together on a box that hands
// over, and start scenes whose loading ends when they are not (or not yet) the running scene.
#include "app/GameScene.h"
#include "app/StartScene.h"
#include "battle/GameLayer.h"
#include "engine/io/Clock.h"
#include "tests/app/GameFixture.h"

#include <string>
#include <vector>

namespace {

class Flow : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        fixClock();
    }
    static void fixClock() { mf::Clock::fix({2026, 12, 23, 10, 0}); }
    static void release(mf::KeyCode code) { mf::Director::getInstance().queueKey(code, false); }
    static mf::Scene* running() { return mf::Director::getInstance().getRunningScene(); }
    static constexpr int kLayerFrame = 102;
};

TEST_F(Flow, KeysTogetherOnTheVictoryBoxLeaveOnceToAUsablePassSelection) {
    // Back and OK released in one frame, in either order: one start scene, whose pass selection gets
    // its keys when loading ends.
    const std::vector<std::vector<mf::KeyCode>> orders = {
        {mf::KeyCode::Back, mf::KeyCode::Enter},
        {mf::KeyCode::Enter, mf::KeyCode::Back},
        {mf::KeyCode::Back, mf::KeyCode::Back, mf::KeyCode::Return},
    };
    for (auto& keys : orders) {
        restart();
        fixClock();
        mf::Director::getInstance().runWithScene(GameScene::create());
        step(kLayerFrame);
        auto* layer = running()->getChildByName<GameLayer>("GameLayer");
        ASSERT_TRUE(layer);
        layer->victory();
        for (auto k : keys)
            release(k);
        step(1); // the keys; the start scene waits to take over
        auto* start = dynamic_cast<StartScene*>(mf::Director::getInstance().getPendingScene());
        ASSERT_TRUE(start) << keys.size();
        step(1); // it takes over; its loads report back at the end of this frame
        ASSERT_EQ(running(), start);
        auto* pass = start->getChildByName<mf::Layer>("PassLayer");
        ASSERT_TRUE(pass);
        EXPECT_TRUE(pass->isKeyboardEnabled()) << keys.size();
        EXPECT_FALSE(start->getChildByName("LoadLayer"));
        EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 0);
    }
}

TEST_F(Flow, LoadingEndsOnlyForTheRunningStartScene) {
    // Two start scenes built while coming back from a battle; only the one that runs may finish.
    GameData::getInstance()->setEnterStartSceneState(1);
    auto thrownAway = StartScene::createScene();
    auto late = StartScene::createScene();
    mf::Director::getInstance().runWithScene(mf::Scene::create());
    step(2); // both have all their loads back, neither runs
    EXPECT_TRUE(thrownAway->getChildByName("LoadLayer"));
    EXPECT_TRUE(late->getChildByName("LoadLayer"));
    EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 1);
    thrownAway.reset();
    mf::Director::getInstance().replaceScene(late);
    step(1); // the late one takes over and finishes at once
    EXPECT_FALSE(late->getChildByName("LoadLayer"));
    auto* pass = late->getChildByName<mf::Layer>("PassLayer");
    ASSERT_TRUE(pass);
    EXPECT_TRUE(pass->isKeyboardEnabled());
    EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 0);
}

TEST_F(Flow, ABattleIsWonOnce) {
    GameData::getInstance()->setPassLevel(3);
    mf::Director::getInstance().runWithScene(GameScene::create());
    step(kLayerFrame);
    auto* layer = running()->getChildByName<GameLayer>("GameLayer");
    ASSERT_TRUE(layer);
    layer->victory();
    layer->victory(); // a second end of the last wave in the same battle
    int boxes = 0;
    for (auto& c : layer->getChildren())
        boxes += c->getName() == "GameOverBox";
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(GameData::getInstance()->getPassLevel(), 4);
}

TEST_F(Flow, AStoredPassOutOfRangeStartsABattleOfAPassInRange) {
    // A battle of a pass without waves would be won at once; the stored pass is brought into range.
    struct Case {
        int stored, played;
    } cases[] = {{0, 1}, {21, 20}, {-1, 1}};
    for (auto& c : cases) {
        restart();
        fixClock();
        GameData::getInstance()->setPassLevel(1);
        GameData::getInstance()->setNowSelectPass(c.stored);
        mf::Director::getInstance().runWithScene(GameScene::create());
        step(kLayerFrame + 600); // the banner, the count-down and the first seconds of battle
        auto* layer = running()->getChildByName<GameLayer>("GameLayer");
        ASSERT_TRUE(layer) << c.stored;
        EXPECT_EQ(layer->mNowSelectPass, c.played);
        EXPECT_FALSE(layer->getChildByName("GameOverBox")) << c.stored;
        EXPECT_EQ(GameData::getInstance()->getPassLevel(), 1);
    }
}

} // namespace
