// Whole battles driven in-process through the real scenes: loading, banner, count-down, waves,
// floors, pause, victory.
#include "app/GameScene.h"
#include "app/StartScene.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/WaveTable.h"
#include "data/Numbered.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/battle/BattleFixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Plays battles frame by frame, at 60 frames to the second, and checks the layer's children,
// labels and flags at exact frames. start() runs the scene and step() moves time on; layer() finds
// nothing until frame 102, so a test steps that far before it touches the layer. The banner then
// crosses until frame 342 and the count-down ends at frame 582, when the first monster comes out.
// Wave tests kill monsters by hand to bring on the next wave. Diamonds and pass level sit in
// GameData, outside the scene, so a test that needs a certain level sets it before start().
TEST_F(Battle, LoadingScreenStaysForHundredAndOneFramesThenTheBattleLayerHasTheKeyboard) {
    start(1);
    step(101);
    EXPECT_TRUE(scene->getChildByName("LoadLayer"));
    EXPECT_FALSE(layer());
    step(1);
    EXPECT_FALSE(scene->getChildByName("LoadLayer"));
    ASSERT_TRUE(layer());
    EXPECT_TRUE(layer()->isKeyboardEnabled());
    EXPECT_FALSE(layer()->mGameRunning);
}

TEST_F(Battle, MapAndHudOfANewStore) {
    struct Case {
        int pass;
        const char* map;
        const char* wellen;
    } cases[] = {{1, "gamelayer/map/map-1.jpg", "1/4"},
                 {3, "gamelayer/map/map-0.jpg", "1/3"},
                 {20, "gamelayer/map/map-2.jpg", "1/6"}};
    for (auto& c : cases) {
        SetUp();
        start(c.pass);
        step(kLayerFrame);
        ASSERT_TRUE(layer());
        // The map has to be the layer's first child; anything added ahead of it makes the cast or
        // the picture check fail.
        auto* map = dynamic_cast<mf::Sprite*>(layer()->getChildren().front().get());
        ASSERT_TRUE(map);
        EXPECT_EQ(map->getPicture(), c.map);
        EXPECT_EQ(labelText("WellenLabel"), c.wellen);
        EXPECT_EQ(labelText("DiamondLabel"), "1000");
        EXPECT_EQ(labelText("CutDownLabel"), "3");
        for (int i = 0; i < 6; ++i) {
            auto* props = layer()->getChildByName(numbered("PropLabel-%d", i));
            ASSERT_TRUE(props);
            // The first three labels sit 5 further right than the even spacing: 275, 420, 565,
            // then 705, 850, 995.
            EXPECT_EQ(props->getPositionX(), 270 + 145 * i + (i < 3 ? 5 : 0));
            EXPECT_EQ(props->getPositionY(), 85);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(layer()->getChildByName(numbered("Person-%d", k)));
            EXPECT_TRUE(layer()->getChildByName(("WordBg-" + std::to_string(k)).c_str()));
        }
        auto* marker = layer()->getChildByName("SelectCase");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->getPosition(), mf::Vec2(120, 560));
        EXPECT_TRUE(layer()->getChildByName("OkBuild"));
        TearDown();
    }
}

TEST_F(Battle, CountDownTimelineAfterTheBanner) {
    start(1);
    step(kLayerFrame);
    auto* tip = layer()->getChildByName("OkTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getPositionX(), -260);
    // The banner covers 1800 pixels in 240 frames, 7.5 a frame, so half-way it stands at -260 +
    // 900 = 640.
    step(120);
    EXPECT_EQ(tip->getPositionX(), 640);
    step(119);
    EXPECT_EQ(labelText("CutDownLabel"), "3");
    step(1); // banner has crossed: 1540
    EXPECT_EQ(tip->getPositionX(), 1540);
    // The count-down's first second begins only when the banner has arrived, so the label holds 3
    // for 59 more frames.
    step(59);
    EXPECT_EQ(labelText("CutDownLabel"), "3");
    step(1); // 1 s
    EXPECT_EQ(labelText("CutDownLabel"), "2");
    EXPECT_TRUE(layer()->getChildByName("OkTip"));
    step(60); // 2 s: shows 1, banner removed, bubbles still there
    EXPECT_EQ(labelText("CutDownLabel"), "1");
    EXPECT_FALSE(layer()->getChildByName("OkTip"));
    EXPECT_TRUE(layer()->getChildByName("WordBg-0"));
    step(59);
    EXPECT_TRUE(layer()->getChildByName("WordLabel-2"));
    step(1); // 3 s: shows 0, bubbles gone
    EXPECT_EQ(labelText("CutDownLabel"), "0");
    EXPECT_FALSE(layer()->getChildByName("WordBg-0"));
    EXPECT_FALSE(layer()->getChildByName("WordLabel-2"));
    EXPECT_FALSE(layer()->mGameRunning);
    EXPECT_TRUE(layer()->monsters().empty());
    // Showing 0 is not yet the start: the battle waits out one more full second.
    step(59);
    EXPECT_FALSE(layer()->mGameRunning);
    step(1); // 4 s: running, first monster out at once
    EXPECT_FALSE(layer()->getChildByName("CutDownLabel"));
    EXPECT_TRUE(layer()->mGameRunning);
    ASSERT_EQ(layer()->monsters().size(), 1u);
    EXPECT_EQ(layer()->monsters()[0]->getMonsterType(), 0);
}

TEST_F(Battle, PassOnePlaysFromBannerToVictoryInTableOrder) {
    // A level unlike the pass being played shows that the win adds one to the stored level, 7 to
    // 8, and does not derive it from pass 1.
    GameData::getInstance()->setPassLevel(7);
    start(1);
    runToBattleStart();
    // The first monster is already out here; playOut records it before its first step, so the list
    // starts with it.
    auto spawned = playOut(60 * 200);
    std::vector<int> types;
    for (auto& [type, floor] : spawned)
        types.push_back(type);
    // Wave 4's boss comes out first.
    EXPECT_EQ(types, (std::vector<int>{1, 2, 1, 2, 4, 2, 1, 2, 12, 2, 2, 2, 2, 2, 2, 2, 2}));
    // Waves of up to three monsters use floor 1 only.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spawned[i].second, 1) << i;
    // playOut also ends when its 12000 frames run out, so the box is what proves that the battle
    // was won.
    ASSERT_TRUE(layer()->getChildByName("GameOverBox"));
    EXPECT_TRUE(layer()->mIsWin);
    EXPECT_FALSE(layer()->mGameRunning);
    EXPECT_EQ(layer()->mGameOverFocus, 1);
    EXPECT_EQ(labelText("WellenLabel"), "4/4");
    EXPECT_EQ(GameData::getInstance()->getPassLevel(), 8);
    // Seventeen monsters were killed: sixteen pay 10 and one pays 15, which makes 1175.
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), 1000 + 16 * 10 + 15);
    // Production has stopped for good.
    step(600);
    EXPECT_TRUE(layer()->monsters().empty());
}

TEST_F(Battle, NextWaveStartsAtTheFirstProductionStepAfterTheFieldIsClear) {
    start(1);
    runToBattleStart();
    killAll();
    // Clearing the field does not bring the next wave by itself; production looks again only on
    // its beat of 180 frames (3 s).
    step(179);
    EXPECT_EQ(layer()->mNowWellen, 1);
    step(1);
    EXPECT_EQ(layer()->mNowWellen, 2);
    EXPECT_EQ(labelText("WellenLabel"), "2/4");
    ASSERT_EQ(layer()->monsters().size(), 1u); // first monster of the wave at once
    EXPECT_EQ(layer()->monsters()[0]->getMonsterType() + 1, 2);
    // Monsters within a wave follow the same beat, so the second one also takes 180 frames.
    step(179);
    EXPECT_EQ(layer()->monsters().size(), 1u);
    step(1);
    EXPECT_EQ(layer()->monsters().size(), 2u);
}

TEST_F(Battle, LastWaveShowsItsBannerOnce) {
    GameData::getInstance()->setPassLevel(2); // keeps the skill teaching out of the way
    start(3);
    runToBattleStart();
    int banners = 0;
    bool shown = false;
    for (int i = 0; i < 60 * 150 && !layer()->getChildByName("GameOverBox"); ++i) {
        step();
        bool now = layer()->getChildByName("LastWellenTip") != nullptr;
        // Only the change from absent to present counts, so a banner that stays up for many frames
        // is counted once.
        if (now && !shown) {
            ++banners;
            EXPECT_EQ(layer()->mNowWellen, 3);
            EXPECT_EQ(labelText("WellenLabel"), "3/3");
        }
        shown = now;
        // Emptying the field after each look lets the next wave start; without it the test would
        // wait on monsters still walking.
        killAll();
    }
    EXPECT_EQ(banners, 1);
    EXPECT_TRUE(layer()->getChildByName("GameOverBox"));
}

TEST_F(Battle, BigWavesUseAllThreeFloorsAndBossesLeadTheirWave) {
    GameData::getInstance()->setPassLevel(2);
    start(16); // wave 1: 2 2 12 2 2 2
    runToBattleStart();
    auto spawned = playOut(60 * 200);
    // Stops here on a short list, because the checks below index the first six entries.
    ASSERT_GE(spawned.size(), 6u);
    // The table has the boss third in this wave, yet it must come out first, with the five others
    // of type 2 behind it.
    EXPECT_EQ(spawned[0].first, 12);
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(spawned[i].first, 2);
    // Floors are gathered over the whole pass as a set, so the test asks only that each floor is
    // used, not in which order.
    std::set<int> floors;
    for (auto& [type, floor] : spawned)
        floors.insert(floor);
    EXPECT_EQ(floors, (std::set<int>{1, 2, 3}));
    // Pass 16 wave 4 is a lone boss of type 10 and comes out on floor 1.
    EXPECT_EQ(spawned.back(), (std::pair<int, int>{10, 1}));
}

TEST_F(Battle, FallenMiddleDefenderKeepsBigWavesOffFloorTwo) {
    GameData::getInstance()->setPassLevel(2);
    start(19);
    runToBattleStart();
    layer()->removeChildByName("Person-1");
    std::map<int, int> perFloor;
    // The monster that came out with the start of the battle was placed while the middle defender
    // still stood, so it is killed uncounted.
    killAll();
    for (int i = 0; i < 60 * 400 && !layer()->getChildByName("GameOverBox"); ++i) {
        step();
        // Whatever is on the field is killed right after the count, so each monster adds one to
        // its floor and no more.
        for (auto& m : layer()->monsters())
            ++perFloor[m->getMonsterFloor()];
        killAll();
    }
    EXPECT_EQ(perFloor[2], 0);
    EXPECT_GT(perFloor[1], perFloor[3]);
}

TEST_F(Battle, ProductionGoesOnWhilePausedButNobodyWalks) {
    GameData::getInstance()->setPassLevel(2);
    start(2); // wave 1: 1 2 1
    step(kLayerFrame + 10);
    layer()->clickBack(); // exit box during the opening pauses the battle
    ASSERT_TRUE(layer()->getChildByName("ExitBox"));
    // Steps the remaining 470 frames (582 - 102 - 10), up to the frame in which the count-down
    // ends.
    step(kBattleStartFrame - kLayerFrame - 10);
    // The count-down ended under the box: label gone, first monster out, battle not running.
    EXPECT_FALSE(layer()->getChildByName("CutDownLabel"));
    EXPECT_FALSE(layer()->mGameRunning);
    ASSERT_EQ(layer()->monsters().size(), 1u);
    // Two production beats of 180 frames add the other two monsters of the wave to the one already
    // out.
    step(360);
    ASSERT_EQ(layer()->monsters().size(), 3u);
    for (auto& m : layer()->monsters())
        EXPECT_EQ(m->getPositionX(), 1020) << "nobody walks while paused";
    layer()->clickBack(); // closes the box and resumes
    // The count-down ended while the box was up, so closing the box is what sets the battle
    // running.
    EXPECT_TRUE(layer()->mGameRunning);
    EXPECT_FALSE(layer()->getChildByName("ExitBox"));
    step(120);
    EXPECT_LT(layer()->monsters()[0]->getPositionX(), 1020);
}

TEST_F(Battle, UpdateDoesNothingBeforeTheCountDownEnds) {
    start(1);
    // One frame short of the start, so a monster or a production count here would come from an
    // update that ran too early.
    step(kBattleStartFrame - 1);
    EXPECT_FALSE(layer()->mGameRunning);
    EXPECT_TRUE(layer()->monsters().empty());
    EXPECT_EQ(layer()->mProductMonsterAmount, 0);
}

TEST_F(Battle, WinningTheLastPassKeepsThePassLevelAtTwenty) {
    GameData::getInstance()->setPassLevel(20);
    // The pass played is 4; what matters is the stored level of 20, which a win must leave alone
    // where a lower one goes up.
    start(4);
    runToBattleStart();
    playOut(60 * 200);
    ASSERT_TRUE(layer()->getChildByName("GameOverBox"));
    EXPECT_EQ(GameData::getInstance()->getPassLevel(), 20);
}

TEST_F(Battle, VictoryGiftOnceThenBackLeavesToThePassSelection) {
    GameData::getInstance()->setPassLevel(3);
    start(4);
    runToBattleStart();
    playOut(60 * 200);
    ASSERT_TRUE(layer()->getChildByName("GameOverBox"));
    // Read after the victory, so the rewards for kills are already in it and the difference is the
    // gift alone.
    int before = GameData::getInstance()->getDiamondAmount();
    layer()->clickEnter(); // the left button takes the gift
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), before + 80);
    EXPECT_EQ(labelText("DiamondLabel"), std::to_string(before + 80));
    EXPECT_TRUE(GameData::getInstance()->getReceivedDiamondState());
    EXPECT_TRUE(layer()->getChildByName("BuySuccessTip"));
    layer()->clickEnter(); // only once
    EXPECT_EQ(GameData::getInstance()->getDiamondAmount(), before + 80);
    EXPECT_TRUE(layer()->getChildByName("DiamondAmountTip"));
    EXPECT_TRUE(layer()->getChildByName("GameOverBox"));
    layer()->clickBack();
    EXPECT_EQ(GameData::getInstance()->getEnterStartSceneState(), 1);
    // The fixture lets go of its own reference so that it does not keep the battle scene alive
    // through the hand-over; layer() cannot be used after this.
    scene.reset();
    step(1); // the start scene takes over; leaving the battle clears the gift flag
    EXPECT_FALSE(GameData::getInstance()->getReceivedDiamondState());
    auto* next = dynamic_cast<StartScene*>(mf::Director::getInstance().getRunningScene());
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->getChildByName("PassLayer"));
}

TEST_F(Battle, FreePlayMarkerWalksTheItemsWithoutWrapping) {
    start(1);
    step(kLayerFrame);
    // Each move starts where the last one ended. Down from 4 or 5 leads to 6, and up from 6 or 7
    // leads to 4, so the column is not kept between the slots and the bottom row.
    struct Move {
        void (GameLayer::*click)();
        int index;
    } moves[] = {{&GameLayer::clickLeft, 0},  {&GameLayer::clickUp, 0},   {&GameLayer::clickDown, 2},
                 {&GameLayer::clickDown, 4},  {&GameLayer::clickDown, 6}, {&GameLayer::clickDown, 6},
                 {&GameLayer::clickRight, 7}, {&GameLayer::clickUp, 4},   {&GameLayer::clickRight, 5},
                 {&GameLayer::clickDown, 6},  {&GameLayer::clickUp, 4},   {&GameLayer::clickUp, 2}};
    for (auto& m : moves) {
        (layer()->*m.click)();
        EXPECT_EQ(layer()->mSelectIndex, m.index);
        EXPECT_EQ(layer()->getChildByName("SelectCase")->getPosition(), layer()->mCasePositions[m.index]);
        // The build hint belongs to indexes 0 to 5; it must go when the marker enters the bottom
        // row and return when it leaves.
        EXPECT_EQ(layer()->getChildByName("OkBuild") != nullptr, m.index < 6) << m.index;
    }
    // From 2 to 11 is a distance of nine, so twelve presses leave some over to push against the
    // end, where the marker must stay.
    for (int i = 0; i < 12; ++i)
        layer()->clickRight();
    EXPECT_EQ(layer()->mSelectIndex, 11);
    auto* marker = dynamic_cast<mf::Sprite*>(layer()->getChildByName("SelectCase"));
    EXPECT_EQ(marker->getPicture(), "gamelayer/selectcase-1.png");
}

TEST_F(Battle, MarkerPulsesEveryFifthOfASecondAndEachMoveRestartsTheRhythm) {
    start(1);
    step(kLayerFrame);
    auto* marker = layer()->getChildByName("SelectCase");
    EXPECT_EQ(marker->getScale(), 1.0f);
    step(12);
    EXPECT_FLOAT_EQ(marker->getScale(), 1.1f);
    step(6);
    // The old beat would fall 6 frames from here; after the restart the size must hold for 11
    // frames and change on the 12th.
    layer()->clickRight(); // restarts the tick, keeps the size
    step(11);
    EXPECT_FLOAT_EQ(marker->getScale(), 1.1f);
    step(1);
    EXPECT_EQ(marker->getScale(), 1.0f);
}

TEST_F(Battle, KeysAreDroppedWhileAGuardIsHeld) {
    start(1);
    step(kLayerFrame);
    // Holds the guard by hand. The key released meanwhile is lost, not kept for later: the index
    // is still 0 after the guard opens.
    layer()->mCaseMoveDone = false;
    layer()->onKeyReleased(mf::KeyCode::RightArrow, nullptr);
    EXPECT_EQ(layer()->mSelectIndex, 0);
    layer()->mCaseMoveDone = true;
    layer()->onKeyPressed(mf::KeyCode::RightArrow, nullptr); // presses never act
    EXPECT_EQ(layer()->mSelectIndex, 0);
    // The remote's direction pad and the arrow key must do the same, and only on release.
    layer()->onKeyReleased(mf::KeyCode::DpadRight, nullptr);
    EXPECT_EQ(layer()->mSelectIndex, 1);
    layer()->onKeyReleased(mf::KeyCode::Menu, nullptr);
    layer()->onKeyReleased(static_cast<mf::KeyCode>(80), nullptr); // a digit
    EXPECT_EQ(layer()->mSelectIndex, 1);
    EXPECT_FALSE(layer()->getChildByName("ExitBox"));
    layer()->onKeyReleased(mf::KeyCode::Return, nullptr); // Return is Back
    EXPECT_TRUE(layer()->getChildByName("ExitBox"));
}

TEST_F(Battle, HolesLoopThroughThreePicturesAndAMissingHoleIsSkipped) {
    start(1);
    step(kLayerFrame);
    // Returns a marker text for a missing hole, so a failed lookup shows up as a readable mismatch
    // instead of a null access.
    auto picture = [&](const char* name) {
        auto* s = layer()->getChildByName<mf::Sprite>(name);
        return s ? s->getPicture() : std::string("<none>");
    };
    EXPECT_EQ(picture("CreateHole-2"), "gamelayer/hole/createhole-0.png");
    step(9); // every 0.15 s
    EXPECT_EQ(picture("CreateHole-2"), "gamelayer/hole/createhole-1.png");
    EXPECT_EQ(picture("ConverHole-0"), "gamelayer/hole/converhole-1.png");
    layer()->removeChildByName("CreateHole-1");
    layer()->pauseGame(); // the holes go on while the battle is paused
    // Two more ticks of 9 frames take the picture from 1 over 2 back to 0.
    step(18);
    EXPECT_EQ(picture("CreateHole-2"), "gamelayer/hole/createhole-0.png");
    EXPECT_EQ(picture("ConverHole-1"), "gamelayer/hole/converhole-0.png");
    // The removed hole's counter stays at the 1 it had reached, while its neighbour's has gone
    // round to 0.
    EXPECT_EQ(layer()->mCreateHoleFrame[1], 1);
    EXPECT_EQ(layer()->mCreateHoleFrame[0], 0);
}

} // namespace
