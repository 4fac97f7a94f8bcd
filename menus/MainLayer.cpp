// The main menu and its overlays (help picture, exit box).
#include "menus/MainLayer.h"

#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/Numbered.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "menus/MenuNodes.h"
#include "panels/MyBox.h"

#include <nlohmann/json.hpp>

#include <string>

using nodes::addSprite;

mf::Ref<MainLayer> MainLayer::create() {
    return mf::createWithInit<MainLayer>();
}

bool MainLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    float w = mVisibleSize.width, h = mVisibleSize.height;
    addSprite(this, numbered("mainlayer/bg_%d.jpg", 0), {640, 360});
    menus::addDiamondCounter(this);
    addSprite(this, "mainlayer/button.png", {w / 2, h / 5});
    addSprite(this, "mainlayer/arrow-1.png", {w / 2 - 160, h / 5}, "ArrowLeft");
    addSprite(this, "mainlayer/arrow-2.png", {w / 2 + 160, h / 5}, "ArrowRight");
    addSprite(this, "mainlayer/text-0.png", {w / 2, h / 5}, "Text");
    setBtnText();
    // No keys while the opening picture covers the menu; removeZQ() turns them on again after
    // three seconds.
    setKeyboardEnabled(false);
    // Added after the menu's other nodes so that it is drawn over them.
    if (auto* opening = addSprite(this, "zq_sp.jpg", {w / 2, h / 2}, "zq_sp")) opening->setScale(1.1f);
    scheduleOnce("removeZQ", 3.0f, [this](float dt) { removeZQ(dt); });
    schedule("setArrowScale", 0.2f, [this](float dt) { setArrowScale(dt); });
    return true;
}

// The text picture's number is the selection itself: 0, 1 and 2 are the factory, the help picture
// and the exit box in clickEnter().
void MainLayer::setBtnText() {
    if (auto* text = getChildByName<mf::Sprite>("Text"))
        text->setTexture(numbered("mainlayer/text-%d.png", mSelectBtnIndex));
}

// Ends the opening: the picture goes first, then the keys come on, then the notice is asked for.
void MainLayer::removeZQ(float) {
    if (!getChildByName("zq_sp")) return;
    removeChildByName("zq_sp");
    setKeyboardEnabled(true);
    SceneFlow::noticeProgressNotKept(*this);
}

// Both arrows are pulsed in the same call so that they stay in step; if one is missing, neither is
// touched.
void MainLayer::setArrowScale(float) {
    auto* left = getChildByName("ArrowLeft");
    auto* right = getChildByName("ArrowRight");
    if (!left || !right) return;
    pulseMarker(left, 1.2f);
    pulseMarker(right, 1.2f);
}

// Order 100 puts the picture above the rest of the menu. No flag records that it is open: the key
// handlers look for the child named "HelpBg".
void MainLayer::createHelpBg() {
    addSprite(this, numbered("mainlayer/helpbg_%d.png", 0), {640, 360}, "HelpBg", 100);
}

std::string_view MainLayer::openBox() const {
    for (const char* name : {"HelpBg", game::kExitBox}) // the help picture is drawn over everything
        if (getChildByName(name)) return name;
    return {};
}

// The help picture swallows left, right and Enter; only Back closes it. With the exit box open the
// key flips the button kept in the shared MyBox object, and otherwise the selection steps back,
// wrapping from 0 to 2.
void MainLayer::clickLeft() {
    if (getChildByName("HelpBg")) return;
    if (auto* box = getChildByName(game::kExitBox)) {
        MyBox* boxes = MyBox::getInstance();
        boxes->mBtnIndex = boxes->mBtnIndex == 0 ? 1 : 0;
        boxes->setBtnState(box);
        return;
    }
    mSelectBtnIndex = mSelectBtnIndex == 0 ? 2 : mSelectBtnIndex - 1;
    setBtnText();
}

void MainLayer::clickRight() {
    if (getChildByName("HelpBg")) return;
    if (getChildByName(game::kExitBox)) {
        clickLeft(); // the box's flip is the same in both directions
        return;
    }
    // Wraps from 2 to 0, so the index stays within the three text pictures.
    mSelectBtnIndex = mSelectBtnIndex == 2 ? 0 : mSelectBtnIndex + 1;
    setBtnText();
}

// An open exit box takes the key before the menu does. Button 0 quits, button 1 only closes the
// box.
void MainLayer::clickEnter() {
    if (getChildByName("HelpBg")) return;
    if (getChildByName(game::kExitBox)) {
        if (MyBox::getInstance()->mBtnIndex == 0)
            SceneFlow::quitGame(*this);
        else
            removeChildByName(game::kExitBox);
        return;
    }
    switch (mSelectBtnIndex) {
    case 0:
        SceneFlow::toFactory(*this);
        break;
    case 1:
        createHelpBg();
        break;
    // Reached by index 2, the exit entry, as clickLeft() and clickRight() keep the index from 0 to
    // 2.
    default:
        openExitBox();
        break;
    }
}

// Each press undoes one thing: the help picture first, then the exit box. With neither open it
// asks before leaving by opening the exit box.
void MainLayer::clickBack() {
    if (getChildByName("HelpBg")) {
        removeChildByName("HelpBg");
        return;
    }
    if (getChildByName(game::kExitBox)) {
        removeChildByName(game::kExitBox);
        return;
    }
    openExitBox();
}

void MainLayer::openExitBox() {
    // The factory gives the selected tank as the third argument; this box concerns no item and
    // gives -1.
    MyBox::getInstance()->getBox(this, game::kBoxExit, -1, 0);
}

void MainLayer::dumpFields(nlohmann::json& fields) const {
    fields["mSelectBtnIndex"] = mSelectBtnIndex;
}
