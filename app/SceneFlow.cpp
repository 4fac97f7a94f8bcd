// The hand-overs between screens: layer swaps inside the start scene and scene replacements.
#include "app/SceneFlow.h"

#include "app/GameScene.h"
#include "app/StartScene.h"
#include "app/StoreInUseLayer.h"
#include "battle/GameLayer.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/io/Log.h"
#include "menus/FactoryLayer.h"
#include "menus/MainLayer.h"
#include "menus/PassLayer.h"
#include "menus/RecommendLayer.h"
#include "panels/MyBox.h"

#include <functional>

namespace {

// The one key guard of every hand-over: from now on the screen that started it gets no keys.
void beginHandOver(mf::Layer& from) {
    from.setKeyboardEnabled(false);
}

// A scene replacement, once per frame. The new scene is built only when the replacement is taken, so
// a dropped request leaves no trace (no music change, no loads, no stored values).
bool replaceScene(mf::Layer& from, const char* what, const std::function<mf::Ref<mf::Scene>()>& build) {
    beginHandOver(from);
    auto& director = mf::Director::getInstance();
    if (director.getPendingScene()) {
        mf::log("scene flow: %s dropped, a scene change is already under way", what);
        return false;
    }
    director.replaceScene(build());
    return true;
}

} // namespace

void SceneFlow::runFirstScene() {
    mf::Director::getInstance().runWithScene(StartScene::createScene());
}

void SceneFlow::runStoreInUse() {
    auto scene = mf::Scene::create();
    if (auto layer = StoreInUseLayer::create()) {
        scene->addChild(layer, 0, "StoreInUseLayer");
        layer->setKeyboardEnabled(true);
    }
    mf::Director::getInstance().runWithScene(scene);
}

void SceneFlow::openFirstMenu(StartScene& scene) {
    if (GameData::getInstance()->getEnterStartSceneState() != 0) {
        if (auto pass = mf::createWithInit<PassLayer>()) scene.addChild(pass, 0, "PassLayer");
    } else if (auto menu = MainLayer::create()) {
        scene.addChild(menu, 0, "MainLayer");
    }
}

void SceneFlow::finishLoading(StartScene& scene) {
    // A start scene thrown away before it ran must not touch the store or the menus of the one that runs.
    if (mf::Director::getInstance().getRunningScene() != &scene) return;

    if (!scene.getChildByName("LoadLayer")) return;
    scene.removeChildByName("LoadLayer");
    GameData* data = GameData::getInstance();
    const char* menu = data->getEnterStartSceneState() != 0 ? "PassLayer" : "MainLayer";
    auto* layer = scene.getChildByName<mf::Layer>(menu);
    if (layer) layer->setKeyboardEnabled(true);
    data->setEnterStartSceneState(0);
    if (layer) noticeProgressNotKept(*layer);
}

void SceneFlow::noticeProgressNotKept(mf::Layer& menu) {
    mf::Node* scene = menu.getParent();
    if (!scene || scene->getChildByName("LoadLayer") || menu.getChildByName("zq_sp")) return;
    // Told on the first screen after progress stopped being kept, and again on every main menu while it
    // is not: a player who missed it once meets it where each visit to the menus begins.
    GameData* data = GameData::getInstance();
    const bool firstTime = data->progressNotKeptNoticeDue();
    if (firstTime || (dynamic_cast<MainLayer*>(&menu) && data->progressNotKept()))
        MyBox::getInstance()->getTip(&menu, game::kTipProgressNotKept, -1, -1, -1);
}

void SceneFlow::quitGame(mf::Layer& from) {
    beginHandOver(from);
    mf::Director::getInstance().end();
}

void SceneFlow::toMainMenu(mf::Layer& from) {
    swapLayer(from, MainLayer::create(), "MainLayer", Keyboard::LeftOff);
}

void SceneFlow::toFactory(mf::Layer& from) {
    swapLayer(from, mf::createWithInit<FactoryLayer>(), "FactoryLayer", Keyboard::On);
}

void SceneFlow::toPassSelection(mf::Layer& from) {
    swapLayer(from, mf::createWithInit<PassLayer>(), "PassLayer", Keyboard::On);
}

void SceneFlow::toRecommendScreen(mf::Layer& from, int pass) {
    GameData::getInstance()->setNowSelectPass(pass);
    swapLayer(from, RecommendLayer::create(), "RecommendLayer", Keyboard::On);
}

void SceneFlow::enterBattle(mf::Layer& from) {
    replaceScene(from, "entering a battle", [] { return GameScene::create(); });
}

void SceneFlow::showBattleLayer(GameScene& scene) {
    auto layer = mf::createWithInit<GameLayer>();
    if (!layer) return;
    scene.addChild(layer, 0, "GameLayer");
    layer->setKeyboardEnabled(true);
    scene.removeChildByName("LoadLayer");
}

void SceneFlow::leaveBattle(mf::Layer& from) {
    replaceScene(from, "leaving the battle", [] {
        GameData::getInstance()->setEnterStartSceneState(1);
        return StartScene::createScene();
    });
}

void SceneFlow::restartBattle(mf::Layer& from) {
    replaceScene(from, "restarting the battle", [] { return GameScene::create(); });
}

bool SceneFlow::swapLayer(mf::Layer& current, mf::Ref<mf::Layer> next, const std::string& name,
                          Keyboard keyboard) {
    mf::Node* parent = current.getParent();
    if (!next || !parent) return false;
    beginHandOver(current);
    parent->addChild(next, 0, name);
    if (keyboard == Keyboard::On) next->setKeyboardEnabled(true);
    current.removeFromParent();
    return true;
}
