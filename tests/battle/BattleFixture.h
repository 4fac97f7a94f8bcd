// A battle driven in-process through the real scenes, with keys delivered as the remote sends them.
#pragma once
#include "app/GameScene.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "engine/core/KeyCode.h"
#include "engine/render/Label.h"
#include "tests/app/GameFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class Battle : public GameFixture {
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
    // Kills every monster on the field (the combat rules are what normally does this).
    void killAll() {
        auto monsters = layer()->monsters();
        for (auto& m : monsters)
            layer()->killMonster(m.get());
    }
    // Kills each monster as it comes out (those on the field first), recording type and floor, frame
    // by frame until the victory box opens or `limit` frames pass.
    std::vector<std::pair<int, int>> playOut(int limit) {
        std::vector<std::pair<int, int>> spawned;
        auto harvest = [&] {
            auto monsters = layer()->monsters();
            for (auto& m : monsters) {
                spawned.emplace_back(m->getMonsterType() + 1, m->getMonsterFloor());
                layer()->killMonster(m.get());
            }
        };
        harvest();
        for (int i = 0; i < limit && !layer()->getChildByName("GameOverBox"); ++i) {
            step();
            harvest();
        }
        return spawned;
    }

    // One key pressed and let go, as the remote sends it; the battle acts on it in the next frame.
    void key(mf::KeyCode code) {
        mf::Director::getInstance().queueKey(code, true);
        mf::Director::getInstance().queueKey(code, false);
        step();
    }
    void keys(std::initializer_list<mf::KeyCode> codes) {
        for (mf::KeyCode code : codes)
            key(code);
    }
    // The scene that runs after a hand-over has taken effect.
    mf::Scene* runningScene() const { return mf::Director::getInstance().getRunningScene(); }

    // Layer built on scene frame 102; the banner crosses in 4 s; the count-down ticks four times.
    static constexpr int kLayerFrame = 102;
    static constexpr int kBannerGoneFrame = kLayerFrame + 240;
    static constexpr int kBattleStartFrame = kBannerGoneFrame + 240;
    mf::Ref<GameScene> scene;
};
