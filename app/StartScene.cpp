// The start scene: every menu lives inside it; it returns from battles to the pass selection.
#include "app/StartScene.h"

#include "app/LoadLayer.h"
#include "app/SceneFlow.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/audio/Music.h"
#include "engine/io/Clock.h"
#include "engine/io/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

#include <nlohmann/json.hpp>

std::vector<std::string> startScenePreloadNames() {
    std::vector<std::string> names;
    auto add = [&](const char* fmt, int n) { names.push_back(numbered(fmt, n, n)); };
    for (int i = 1; i <= 3; ++i) {
        add("csb/boss%d/%d", i);
        add("csb/boom%d/%d", i);
    }
    for (int j = 1; j <= 6; ++j) {
        add("csb/effect%d/%d", j);
        add("csb/tank%d/%d", j);
    }
    for (int k = 1; k <= 9; ++k)
        add("csb/enemy%d/%d", k);
    return names;
}

mf::Ref<StartScene> StartScene::createScene() {
    return mf::createWithInit<StartScene>();
}

bool StartScene::init() {
    if (!Scene::init()) return false;
    mLoadedCount = 0;
    // The atlases first: they decode while the store opens (which may wait for the disk) and the menu
    // is built, whose own pictures still decode before them.
    mPreloadNames = startScenePreloadNames();
    for (auto& n : mPreloadNames) {
        // The call-back keeps the scene alive until the load has reported back.
        mf::Ref<StartScene> self(this);
        mf::TextureCache::getInstance().addImageAsync(n + ".png",
                                                      [self](mf::Texture2D* t) { self->loadFinish(t); });
        mf::SpriteFrameCache::getInstance().addSpriteFramesWithFile(n + ".plist");
        mf::log(" ----- %s ----- ", n.c_str());
    }
    mf::music().playBackgroundMusic("music/enter.mp3", true);
    getLocalTime();
    SceneFlow::openFirstMenu(*this);
    addChild(LoadLayer::create(), 100, "LoadLayer");
    return true;
}

void StartScene::getLocalTime() {
    int day = mf::Clock::now().day;
    GameData* data = GameData::getInstance();
    {
        GameData::Transaction together; // the day read, the gift and its day written, or none of it
        if (day != data->getNowDay()) {
            data->addDiamondAmount(game::kDailyGift);
            data->setNowDay(day);
        }
    }
    mf::log(" ----- day of month = %d ----- ", day);
}

void StartScene::loadFinish(mf::Texture2D*) {
    ++mLoadedCount;
    if (loadingDone()) SceneFlow::finishLoading(*this);
}

void StartScene::onEnter() {
    Scene::onEnter();
    // Loads that reported back before the scene took over finish it now.
    if (loadingDone()) SceneFlow::finishLoading(*this);
}

bool StartScene::loadingDone() const {
    return mLoadedCount == static_cast<int>(mPreloadNames.size());
}

void StartScene::dumpFields(nlohmann::json& fields) const {
    fields["mLoadedCount"] = mLoadedCount;
    fields["mPreloadNames"] = mPreloadNames;
}
