// The store-in-use screen: the main menu's backdrop, a confirm box's frame with the notice, one button.
#include "app/StoreInUseLayer.h"

#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "data/Texts.h"

#include <string>

namespace {
const mf::Vec2 kScreenCentre{640, 360};
const mf::Vec2 kButtonPos{640, 300};
} // namespace

mf::Ref<StoreInUseLayer> StoreInUseLayer::create() {
    return mf::createWithInit<StoreInUseLayer>();
}

bool StoreInUseLayer::init() {
    if (!Layer::init()) return false;
    // The same pictures and font as the game's confirm boxes, so the notice looks like the game.
    nodes::addSprite(this, "mainlayer/bg_0.jpg", kScreenCentre);
    nodes::addSprite(this, "box/boxbg.png", kScreenCentre);
    nodes::addSystemLabel(this, game::words(game::Text::StoreInUse), "Arail", 30, mf::Color3B::black(),
                          kScreenCentre, "StoreInUseLabel");
    nodes::addSprite(this, "box/surebtn-0.png", kButtonPos, "LeftBtn");
    return true;
}

void StoreInUseLayer::clickEnter() {
    SceneFlow::quitGame(*this);
}

void StoreInUseLayer::clickBack() {
    SceneFlow::quitGame(*this);
}
