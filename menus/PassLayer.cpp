// Stand-in pass selection: the battle of the stored pass on OK, the main menu on Back.
#include "menus/PassLayer.h"

#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "data/GameData.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

#include <string>

bool PassLayer::init() {
    if (!Layer::init()) return false;
    auto bg = mf::Sprite::create("loadbg_0.jpg");
    bg->setPosition(640, 360);
    addChild(bg);
    auto text = mf::Label::createWithSystemFont(
        "第 " + std::to_string(GameData::getInstance()->getNowSelectPass()) + " 关  OK 开始", "Arial", 40);
    text->setTextColor(mf::Color3B::white());
    text->setPosition(640, 300);
    addChild(text);
    return true;
}

void PassLayer::onKeyReleased(mf::KeyCode code, mf::KeyEvent*) {
    dispatchClick(*this, code);
}

void PassLayer::clickEnter() {
    SceneFlow::enterBattle(*this);
}

void PassLayer::clickBack() {
    SceneFlow::toMainMenu(*this);
}
