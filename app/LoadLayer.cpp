// The loading screen shared by the start scene and the battle scene.
#include "app/LoadLayer.h"

#include "data/Numbered.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

mf::Ref<LoadLayer> LoadLayer::create() {
    return mf::createWithInit<LoadLayer>();
}

bool LoadLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    mVisibleOrigin = mf::Director::getInstance().getVisibleOrigin();
    auto bg = mf::Sprite::create(numbered("loadbg_%d.jpg", 0));
    bg->setPosition(mVisibleSize.width / 2, mVisibleSize.height / 2);
    addChild(bg);
    auto tip = mf::Sprite::create("loadtip.png");
    tip->setPosition(mVisibleSize.width / 2, mVisibleSize.height / 5);
    addChild(tip);
    return true;
}
