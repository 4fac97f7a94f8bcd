// The start scene: every menu lives inside it; it returns from battles to the pass selection.
#include "app/StartScene.h"

#include "app/LoadLayer.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/io/Clock.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "menus/MainLayer.h"
#include "menus/PassLayer.h"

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
    mf::music().playBackgroundMusic("music/enter.mp3", true);
    mLoadedCount = 0;
    getLocalTime();
    if (GameData::getInstance()->getEnterStartSceneState() != 0) {
        mf::Ref<PassLayer> pass(new PassLayer());
        if (pass->init()) addChild(pass, 0, "PassLayer");
    } else if (auto menu = MainLayer::create()) {
        addChild(menu, 0, "MainLayer");
    }
    addChild(LoadLayer::create(), 100, "LoadLayer");
    mPreloadNames = startScenePreloadNames();
    for (auto& n : mPreloadNames) {
        // The call-back keeps the scene alive until the load has reported back.
        mf::Ref<StartScene> self(this);
        mf::TextureCache::getInstance().addImageAsync(n + ".png",
                                                      [self](mf::Texture2D* t) { self->loadFinish(t); });
        mf::SpriteFrameCache::getInstance().addSpriteFramesWithFile(n + ".plist");
        mf::log(" ----- %s ----- ", n.c_str());
    }
    return true;
}

void StartScene::getLocalTime() {
    int day = mf::Clock::now().day;
    GameData* data = GameData::getInstance();
    if (day != data->getNowDay()) {
        data->setDiamondAmount(data->getDiamondAmount() + game::kDailyGift);
        data->setNowDay(day);
    }
    mf::log(" ----- day of month = %d ----- ", day);
}

void StartScene::loadFinish(mf::Texture2D*) {
    ++mLoadedCount;
    if (mLoadedCount != static_cast<int>(mPreloadNames.size())) return;
    if (!getChildByName("LoadLayer")) return;
    removeChildByName("LoadLayer");
    GameData* data = GameData::getInstance();
    const char* menu = data->getEnterStartSceneState() != 0 ? "PassLayer" : "MainLayer";
    if (auto* layer = getChildByName<mf::Layer>(menu)) layer->setKeyboardEnabled(true);
    data->setEnterStartSceneState(0);
}

void StartScene::dumpFields(nlohmann::json& fields) const {
    fields["mLoadedCount"] = mLoadedCount;
    fields["mPreloadNames"] = mPreloadNames;
}
