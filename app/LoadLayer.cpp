// The loading screen shared by the start scene and the battle scene.
#include "app/LoadLayer.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

#include <cstdio>

mf::Ref<LoadLayer> LoadLayer::create() {
    return mf::createWithInit<LoadLayer>();
}

bool LoadLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    mVisibleOrigin = mf::Director::getInstance().getVisibleOrigin();
    char name[32];
    std::snprintf(name, sizeof name, "loadbg_%d.jpg", 0);
    auto bg = mf::Sprite::create(name);
    bg->setPosition(mVisibleSize.width / 2, mVisibleSize.height / 2);
    addChild(bg);
    auto tip = mf::Sprite::create("loadtip.png");
    tip->setPosition(mVisibleSize.width / 2, mVisibleSize.height / 5);
    addChild(tip);
    return true;
}
