// The loading screen shared by the start scene and the battle scene.
#include "app/LoadLayer.h"
#include "app/NodeBuilders.h"

#include "data/Numbered.h"
#include "engine/core/Director.h"

// Builds a still screen from two sprites, placed as fractions of the director's visible size.
mf::Ref<LoadLayer> LoadLayer::create() {
    return mf::createWithInit<LoadLayer>();
}

bool LoadLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    mVisibleOrigin = mf::Director::getInstance().getVisibleOrigin();
    nodes::addSprite(this, numbered("loadbg_%d.jpg", 0), {mVisibleSize.width / 2, mVisibleSize.height / 2});
    // For a visible size of 1280 by 720 the tip lands at 640, 144, below the background's centre
    // at 640, 360.
    nodes::addSprite(this, "loadtip.png", {mVisibleSize.width / 2, mVisibleSize.height / 5});
    return true;
}
