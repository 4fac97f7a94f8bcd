// Test fixture for whole battles driven in-process through the real battle scene.
#pragma once
#include "GameFixture.h"
#include "app/GameScene.h"
#include "battle/GameLayer.h"
#include "engine/render/Label.h"

#include <string>

class BattleFixture : public GameFixture {
  protected:
    // Starts a battle of `pass`; the scene's first frame is the next step.
    void start(int pass) {
        GameData::getInstance()->setNowSelectPass(pass);
        scene = GameScene::create();
        mf::Director::getInstance().runWithScene(scene);
    }
    GameLayer* layer() const { return scene->getChildByName<GameLayer>("GameLayer"); }
    std::string labelText(const char* name) const {
        auto* l = layer()->getChildByName<mf::Label>(name);
        return l ? l->getString() : "<none>";
    }
    // Steps until the battle layer exists and its count-down has started the battle.
    void runToBattleStart() {
        step(kBattleStartFrame);
        ASSERT_TRUE(layer()->mGameRunning);
    }

    // Layer built on scene frame 102; the banner crosses in 4 s; the count-down ticks four times.
    static constexpr int kLayerFrame = 102;
    static constexpr int kBannerGoneFrame = kLayerFrame + 240;
    static constexpr int kBattleStartFrame = kBannerGoneFrame + 240;
    mf::Ref<GameScene> scene;
};
