// The tank factory: navigation over six tanks and the start item, the unlock and upgrade boxes.
#include "menus/FactoryLayer.h"

#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "battle/Tank.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Texts.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/io/Log.h"
#include "engine/render/Sprite.h"
#include "menus/MenuNodes.h"
#include "panels/MyBox.h"
#include "panels/Purchase.h"

#include <nlohmann/json.hpp>

using nodes::addSprite;

namespace {

// Diamonds for one upgrade, by tank index. The price does not grow with the level: tank 4 costs
// 250 whether it goes from level 1 to 2 or from 2 to 3.
constexpr std::array<int, FactoryLayer::kTankCount> kUpgradePrice = {200, 200, 200, 200, 250, 150};

// Where the selection goes from each item (tanks 0-5, start item 6) with no box open.
constexpr std::array<int, 7> kUp = {6, 6, 6, 0, 1, 2, 4};
// The tanks stand in two rows of three, so down adds 3 in the top row and goes to the start item
// from the bottom row. The start item wraps to the middle column: down gives tank 1, up gives tank
// 4. Up is therefore not the reverse of down: 3 goes down to 6, but 6 goes up to 4.
constexpr std::array<int, 7> kDown = {3, 4, 5, 6, 6, 6, 1};
// Left and right form one ring through all seven items in index order, so left from tank 3 lands
// on tank 2, at the end of the row above.
constexpr std::array<int, 7> kLeft = {6, 0, 1, 2, 3, 4, 5};
constexpr std::array<int, 7> kRight = {1, 2, 3, 4, 5, 6, 0};

constexpr float kHighScale = 1.1f;
constexpr const char* kFont = "Arial";
constexpr float kLabelSize = 15;
constexpr float kLevelSize = 20;
constexpr float kBoxTextSize = 30;

// The upgrade box: current level on the left case, next level on the right.
constexpr float kBoxCaseX[2] = {500, 805};
constexpr float kBoxRowY = 360;
constexpr float kBoxStarY = 270;
constexpr float kBoxStarStep = 25;
// The x of the first star on each side, 50 left of that side's case centre. With a step of 25 the
// third star falls on the centre: 450 + 2 * 25 = 500.
constexpr float kBoxStarX[2] = {450, 755};
constexpr float kBoxCaseY = 205;

// Name of the choice frame inside the upgrade box. It is a child of the box and not of the layer,
// so it has to be looked up through the box.
const char* kUpLevelBoxCase = "UpLevelBox-Case";

} // namespace

FactoryLayer::FactoryLayer() {
    mTankPositions = {{{305, 455}, {640, 455}, {980, 455}, {305, 205}, {640, 205}, {980, 205}}};
    // One entry more than there are tanks: the seventh is the frame's place on the start item.
    mCasePositions = {{{305, 480}, {640, 480}, {980, 480}, {305, 225}, {640, 225}, {980, 225}, {625, 65}}};
    // The upgrade tip stands to the left of its tank and the unlock tip to the right: x 150 and
    // 450 around tank 0 at 305.
    mUpTipPositions = {{{150, 500}, {490, 500}, {830, 500}, {150, 250}, {490, 250}, {830, 250}}};
    mUnlockTipPositions = {{{450, 500}, {785, 500}, {1125, 500}, {450, 250}, {785, 250}, {1125, 250}}};
    // Three places for each tank, in the order damage, speed, level or lock. Tank t starts at 3 *
    // t, so tank 4 uses entries 12, 13 and 14, and its level mark is at {725, 310}.
    mLabelPositions = {{{315, 415},
                        {360, 388},
                        {385, 560},
                        {650, 415},
                        {695, 388},
                        {725, 560},
                        {990, 415},
                        {1035, 388},
                        {1065, 560},
                        {315, 165},
                        {360, 138},
                        {385, 310},
                        {650, 160},
                        {695, 133},
                        {725, 310},
                        {990, 165},
                        {1035, 138},
                        {1065, 310}}};
}

bool FactoryLayer::init() {
    if (!Layer::init()) return false;
    auto& director = mf::Director::getInstance();
    mVisibleSize = director.getVisibleSize();
    mVisibleOrigin = director.getVisibleOrigin();
    addSprite(this, "factorylayer/bg.jpg", {mVisibleSize.width / 2, mVisibleSize.height / 2});
    menus::addDiamondCounter(this);
    // The picture and place given here are provisional; setSelectTank() below sets both from the
    // tank's state. The tip and the frame must exist before that call, since it does nothing when
    // either is missing.
    addSprite(this, "factorylayer/unlock.png", mUpTipPositions[mSelectIndex], "SelectTip");
    addSprite(this, "factorylayer/case-0.png", mCasePositions[mSelectIndex], "SelectCase");
    schedule("setSelectCaseScale", 0.2f, [this](float dt) { setSelectCaseScale(dt); });
    setSelectTank();
    GameData* data = GameData::getInstance();
    for (int i = 0; i < kTankCount; ++i) {
        // A tank that could not be created leaves its place empty, but its damage, speed and level
        // are still shown.
        if (auto tank = Tank::createTank(i)) {
            tank->setPosition(mTankPositions[i]);
            addChild(tank);
        }
        nodes::addSystemLabel(this, mf::Words::number(data->getTankHurt(i)), kFont, kLabelSize,
                              mf::Color3B::black(), mLabelPositions[3 * i], numbered("HurtLabel-%d", i));
        nodes::addSystemLabel(this, mf::Words::number(data->getTankSpeed(i)), kFont, kLabelSize,
                              mf::Color3B::black(), mLabelPositions[3 * i + 1], numbered("SpeedLabel-%d", i));
        updateTankLevel(i);
    }
    return true;
}

// Turns false when paid() sets the lock and true again once paySuccess() has applied the goods and
// refreshed the screen.
bool FactoryLayer::takesKeys() const {
    return !mPayLock;
}

std::string_view FactoryLayer::openBox() const {
    for (const char* name : {game::kUnLockBox, game::kUpLevelBox})
        if (getChildByName(name)) return name;
    return {};
}

void FactoryLayer::setSelectCaseScale(float) {
    pulseMarker(getChildByName("SelectCase"), kHighScale);
}

// Adds the level text for an owned tank or the lock for any other, both at the same place. It
// removes nothing itself, so a refresh has to call clearTankLevel() first, as updateTankState()
// does.
void FactoryLayer::updateTankLevel(int type) {
    GameData* data = GameData::getInstance();
    mf::Vec2 pos = mLabelPositions[3 * type + 2];
    if (data->getTankState(type))
        nodes::addSystemLabel(
            this, game::words(game::Text::LevelMark) + mf::Words::number(data->getTankLevel(type)), kFont,
            kLevelSize, mf::Color3B::black(), pos, numbered("LevelLabel-%d", type));
    else
        addSprite(this, "factorylayer/lock.png", pos, numbered("LockSprite-%d", type));
}

// Asks for both names for each tank and does not consult the tank's state: just after an unlock
// the state already says owned while the lock picture is still on the screen.
void FactoryLayer::clearTankLevel() {
    for (int i = 0; i < kTankCount; ++i) {
        removeChildByName(numbered("LockSprite-%d", i));
        removeChildByName(numbered("LevelLabel-%d", i));
    }
}

// Brings the screen in line with GameData after a purchase, so the data must be written before
// this is called. The selection is redone last because an unlock also changes the tip from
// unlocking to upgrading.
void FactoryLayer::updateTankState() {
    clearTankLevel();
    GameData* data = GameData::getInstance();
    for (int i = 0; i < kTankCount; ++i) {
        nodes::setNumberText(this, numbered("HurtLabel-%d", i), data->getTankHurt(i));
        nodes::setNumberText(this, numbered("SpeedLabel-%d", i), data->getTankSpeed(i));
        updateTankLevel(i);
    }
    setSelectTank();
}

// Shows the current mSelectIndex: the tip follows the tank's state, and the frame has one picture
// for tanks and another for the start item. On the start item the tip is not touched, as it has no
// position there; the tip arrays hold six entries and index 6 would be past their end.
void FactoryLayer::setSelectTank() {
    auto* tip = getChildByName<mf::Sprite>("SelectTip");
    auto* frame = getChildByName<mf::Sprite>("SelectCase");
    if (!tip || !frame) return;
    if (mSelectIndex < kTankCount) {
        if (GameData::getInstance()->getTankState(mSelectIndex)) {
            tip->setTexture("factorylayer/uplevel.png");
            tip->setPosition(mUpTipPositions[mSelectIndex]);
        } else {
            tip->setTexture("factorylayer/unlock.png");
            tip->setPosition(mUnlockTipPositions[mSelectIndex]);
        }
        frame->setTexture("factorylayer/case-0.png");
    } else {
        frame->setTexture("factorylayer/case-1.png");
    }
    frame->setPosition(mCasePositions[mSelectIndex]);
}

// The tables hold only values from 0 to 6, which keeps mSelectIndex valid for the position arrays.
// A new table must keep to that range. For example, kRight takes item 6 back to 0.
void FactoryLayer::moveSelection(const std::array<int, kTankCount + 1>& next) {
    mSelectIndex = next[mSelectIndex];
    setSelectTank();
}

// The chosen button is kept in the shared MyBox object and not in this layer; setBtnState() then
// applies it to the box given.
void FactoryLayer::flipBoxButton(mf::Node* box) {
    MyBox* boxes = MyBox::getInstance();
    boxes->mBtnIndex = boxes->mBtnIndex == 0 ? 1 : 0;
    boxes->setBtnState(box);
}

// The selection must stand still while a box is open, because unlock(), upgrade() and paySuccess()
// read mSelectIndex again when they run. Moving it would buy for a different tank than the one the
// box was opened for.
void FactoryLayer::clickUp() {
    if (getChildByName(game::kUnLockBox) || getChildByName(game::kUpLevelBox)) return;
    moveSelection(kUp);
}

void FactoryLayer::clickDown() {
    if (getChildByName(game::kUnLockBox) || getChildByName(game::kUpLevelBox)) return;
    moveSelection(kDown);
}

// The two boxes keep their choice in different places: the unlock box in MyBox::mBtnIndex, the
// upgrade box in this layer's mUpLevelBoxIndex. With no box open the key moves the selection.
void FactoryLayer::clickLeft() {
    if (auto* box = getChildByName(game::kUnLockBox)) {
        flipBoxButton(box);
    } else if (getChildByName(game::kUpLevelBox)) {
        mUpLevelBoxIndex = mUpLevelBoxIndex == 0 ? 1 : 0;
        setUpLevelBoxCaseIndex();
    } else {
        moveSelection(kLeft);
    }
}

void FactoryLayer::clickRight() {
    if (getChildByName(game::kUnLockBox) || getChildByName(game::kUpLevelBox)) {
        clickLeft(); // inside a box both directions flip the same two-way choice
        return;
    }
    moveSelection(kRight);
}

// An open box takes the key before the selection does. In both boxes choice 0 confirms and choice
// 1 declines. Confirming does not close the box here; paySuccess() removes it once the purchase
// has gone through.
void FactoryLayer::clickEnter() {
    MyBox* boxes = MyBox::getInstance();
    if (getChildByName(game::kUnLockBox)) {
        if (boxes->mBtnIndex == 0) {
            unlock();
        } else {
            removeChildByName(game::kUnLockBox);
            boxes->getTip(this, game::kTipBuyFailed, -1, -1, -1);
        }
        return;
    }
    if (getChildByName(game::kUpLevelBox)) {
        if (mUpLevelBoxIndex == 0)
            upgrade();
        else
            removeChildByName(game::kUpLevelBox);
        return;
    }
    // The start item is tested first because its index, 6, is no tank: it must not reach
    // getTankState() or the price tables.
    if (mSelectIndex == kStartItem)
        SceneFlow::toPassSelection(*this);
    else if (GameData::getInstance()->getTankState(mSelectIndex))
        createUpLevelBox();
    else
        boxes->getBox(this, game::kBoxUnlock, mSelectIndex, 0);
}

// Back declines an open box with the same result as Enter on choice 1: the unlock box gives the
// failed-purchase tip, the upgrade box closes without one. It leaves for the main menu only when
// neither box is open.
void FactoryLayer::clickBack() {
    if (getChildByName(game::kUnLockBox)) {
        removeChildByName(game::kUnLockBox);
        MyBox::getInstance()->getTip(this, game::kTipBuyFailed, -1, -1, -1);
    } else if (getChildByName(game::kUpLevelBox)) {
        removeChildByName(game::kUpLevelBox);
    } else {
        SceneFlow::toMainMenu(*this);
    }
}

void FactoryLayer::unlock() {
    // Set before purchase() is called, since paySuccess() reads it to decide between unlocking and
    // raising the level.
    mPayType = 0;
    purchase(this, game::kTankUnlockPrice[mSelectIndex], [this] { paid(); });
}

void FactoryLayer::upgrade() {
    // Tested before purchase(), so no payment is started for a tank that cannot go higher.
    // paySuccess() adds 1 without a limit of its own and relies on this check.
    if (GameData::getInstance()->getTankLevel(mSelectIndex) >= game::kTankMaxLevel) {
        createMaxLevelTip();
        return;
    }
    mPayType = 1;
    purchase(this, kUpgradePrice[mSelectIndex], [this] { paid(); });
}

void FactoryLayer::paid() {
    mPayLock = true;
    paySuccess();
}

// Writes the new state first, then closes the box and redraws from GameData. The lock is released
// last, after the tip has been asked for.
void FactoryLayer::paySuccess() {
    GameData* data = GameData::getInstance();
    if (mPayType == 0) {
        data->setTankState(mSelectIndex, true);
        removeChildByName(game::kUnLockBox);
    } else {
        data->setTankLevel(mSelectIndex, data->getTankLevel(mSelectIndex) + 1);
        removeChildByName(game::kUpLevelBox);
    }
    updateTankState();
    // The counter was created by menus::addDiamondCounter() under this name; the amount is read
    // afresh, after the purchase.
    nodes::setNumberText(this, "DiamondLabel", data->getDiamondAmount());
    MyBox::getInstance()->getTip(this, game::kTipSuccess, -1, -1,
                                 mPayType == 0 ? game::kSuccessUnlocked : game::kSuccessUpgraded);
    mPayLock = false;
    mf::log(" ----- 123456 ----- ");
}

// Builds the box as a detached node and adds it to the layer at the end, under the name by which
// the key handlers tell that it is open. The choice goes back to 0 to match the frame, which is
// drawn at the left case.
void FactoryLayer::createUpLevelBox() {
    mUpLevelBoxIndex = 0;
    int level = GameData::getInstance()->getTankLevel(mSelectIndex);
    auto box = mf::Node::create();
    addSprite(box.get(), "factorylayer/uplevelbg.png", {640, 360});
    // The floor number is the level held within 1 to 3, and the picture is hidden below level 2.
    // Level 1 thus shows no floor on the left, level 2 shows floor 2, and level 5 would show floor
    // 3.
    int leftFloor = level < 2 ? 1 : level > 3 ? 3 : level;
    if (auto* left = addSprite(box.get(), numbered("factorylayer/floor-%d.png", leftFloor),
                               {kBoxCaseX[0], kBoxRowY}, "LeftFloor"))
        left->setVisible(level >= 2);
    // The floor of the next level, again at most 3: level 1 gives floor 2, levels 2 and 3 both
    // give floor 3.
    int rightFloor = level <= 2 ? level + 1 : 3;
    addSprite(box.get(), numbered("factorylayer/floor-%d.png", rightFloor), {kBoxCaseX[1], kBoxRowY},
              "RightFloor");
    nodes::addSystemLabel(
        box.get(), mf::Words::number(kUpgradePrice[mSelectIndex]) + game::words(game::Text::WordDiamond),
        kFont, kBoxTextSize, mf::Color3B::black(), {765, 485});
    for (float x : kBoxCaseX)
        addSprite(box.get(), numbered("factorylayer/tank-%d.png", mSelectIndex), {x, kBoxRowY});
    // One star for each level reached: level 2 puts them at x 450 and 475.
    for (int k = 0; k < level; ++k)
        addSprite(box.get(), "factorylayer/star.png", {kBoxStarX[0] + kBoxStarStep * k, kBoxStarY});
    // The next level never shows more stars than the maximum level.
    for (int k = 0; k < level + 1 && k < game::kTankMaxLevel; ++k)
        addSprite(box.get(), "factorylayer/star.png", {kBoxStarX[1] + kBoxStarStep * k, kBoxStarY});
    addSprite(box.get(), "factorylayer/case-1.png", {kBoxCaseX[0], kBoxCaseY}, kUpLevelBoxCase);
    addChild(box, 0, game::kUpLevelBox);
}

// Moves the frame sideways only, to x 500 for choice 0 or 805 for choice 1. Without an open box it
// does nothing.
void FactoryLayer::setUpLevelBoxCaseIndex() {
    auto* box = getChildByName(game::kUpLevelBox);
    auto* frame = box ? box->getChildByName(kUpLevelBoxCase) : nullptr;
    if (frame) frame->setPositionX(kBoxCaseX[mUpLevelBoxIndex]);
}

// A tip already on the screen is used again: its running actions are stopped, it drops back to y 0
// and rises to 150 in one second before setTipAction() takes over. Without the stop, the earlier
// actions would go on moving it alongside the new ones.
void FactoryLayer::createMaxLevelTip() {
    if (auto* tip = getChildByName("MaxLevelTip")) {
        tip->stopAllActions();
        tip->setPositionY(0);
        tip->runAction(
            mf::sequence(mf::MoveTo::create(1.0f, {0, 150}), mf::CallFunc::create([this](mf::Node*) {
                             MyBox::getInstance()->setTipAction(this, game::kTipMaxLevel);
                         })));
        return;
    }
    MyBox::getInstance()->getTip(this, game::kTipMaxLevel, -1, -1, -1);
}

void FactoryLayer::dumpFields(nlohmann::json& fields) const {
    fields["mPayLock"] = mPayLock;
    fields["mSelectIndex"] = mSelectIndex;
    fields["mUpLevelBoxIndex"] = mUpLevelBoxIndex;
    fields["mPayType"] = mPayType;
}
