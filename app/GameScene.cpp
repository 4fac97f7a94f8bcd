// The battle scene: counts loading frames, then builds the battle layer on the 102nd.
#include "app/GameScene.h"

#include "app/LoadLayer.h"
#include "app/SceneFlow.h"
#include "battle/GameLayer.h"
#include "data/GameData.h"
#include "engine/audio/Music.h"

#include <nlohmann/json.hpp>

namespace {
constexpr int kPicturesAheadFrame = 2;
constexpr int kFightFilesAheadFrame = kPicturesAheadFrame + 4;
} // namespace

mf::Ref<GameScene> GameScene::create() {
    mf::Ref<GameScene> scene(new GameScene());
    scene->mFrameCounter = 0;
    if (!scene->init()) return nullptr;
    return scene;
}

bool GameScene::init() {
    if (!Scene::init()) return false;
    mf::music().playBackgroundMusic("music/fight.mp3", true);
    mFrameCounter = 0;
    addChild(LoadLayer::create(), 100, "LoadLayer");
    scheduleUpdate();
    return true;
}

void GameScene::update(float) {
    if (!getChildByName("LoadLayer")) return;
    // The first 101 calls only count, so the battle appears on the 102nd frame however fast the device.
    if (mFrameCounter <= 100) {
        // The battle layer's pictures decode and upload while the loading screen is up; asked for a few
        // frames in, so the frame that opens the loading screen does not also start their decodes.
        if (mFrameCounter == kPicturesAheadFrame)
            GameLayer::loadPicturesAhead(GameData::getInstance()->getNowSelectPass());
        else if (mFrameCounter == kPicturesAheadFrame + 2)
            GameLayer::loadTankBoxPicturesAhead();
        else if (mFrameCounter >= kFightFilesAheadFrame)
            GameLayer::loadFightFilesAhead(mFrameCounter - kFightFilesAheadFrame);
        ++mFrameCounter;
        return;
    }
    SceneFlow::showBattleLayer(*this);
    if (!getChildByName("LoadLayer")) unscheduleUpdate();
}

void GameScene::dumpFields(nlohmann::json& fields) const {
    fields["mFrameCounter"] = mFrameCounter;
}
