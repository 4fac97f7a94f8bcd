// The recommend screen: moving between the two offers and the start button, the purchase box.
#include "menus/RecommendLayer.h"

#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Texts.h"
#include "engine/core/Director.h"
#include "menus/MenuNodes.h"
#include "panels/MyBox.h"
#include "panels/Purchase.h"

#include <nlohmann/json.hpp>

namespace {
// Offer k's texts stand at 520 + 275 * k, so offer 0 is at 520 and offer 1 at 795. The marker
// positions in the header (517 and 795) are separate numbers and have to be moved along with
// these.
constexpr float kOfferX = 520;
constexpr float kOfferStepX = 275;
constexpr float kCountY = 480;
constexpr float kPriceY = 330;
constexpr float kPriceSize = 30;

// Where Left, Right and Up/Down lead from items 0, 1 and 2.
constexpr std::array<int, 3> kLeft = {1, 0, 0};
// Right swaps the two offers, and from the start button it leads to offer 1, where Left leads to
// offer 0.
constexpr std::array<int, 3> kRight = {1, 0, 1};
// Leaving the start button vertically lands on offer 0, even when it was reached from offer 1.
constexpr std::array<int, 3> kUpDown = {2, 2, 0};
} // namespace

mf::Ref<RecommendLayer> RecommendLayer::create() {
    return mf::createWithInit<RecommendLayer>();
}

bool RecommendLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    // Has to agree with the marker, which is created at position 0 further down.
    mRecommendIndex = 0;
    nodes::addSprite(this, numbered("recommendlayer/bg_%d.jpg", 0),
                     {mVisibleSize.width / 2, mVisibleSize.height / 2});
    menus::addDiamondCounter(this);
    GameData* data = GameData::getInstance();
    for (int k = 0; k < game::kPropOffers; ++k) {
        float x = kOfferX + kOfferStepX * k;
        // The count label is named by offer number because paySuccess() finds it by that name to
        // rewrite it; the price below stays as drawn and needs no name.
        nodes::addNumberLabel(this, "propnum.fnt", data->getPropAmount(k), {x, kCountY},
                              numbered(game::kPropLabel, k));
        nodes::addSystemLabel(this,
                              mf::Words::number(game::kPropPrices[k]) + game::words(game::Text::WordDiamond),
                              "Arial", kPriceSize, mf::Color3B::red(), {x, kPriceY});
    }
    nodes::addSprite(this, "recommendlayer/selectcase.png", mRecommendPositions[0], "SelectCase");
    setSelectPosition();
    return true;
}

// The box's presence among the children is the only record that it is open. The key handlers test
// the same child, so removing it is enough to give the keys back to the menu.
std::string_view RecommendLayer::openBox() const {
    return getChildByName(game::kBuyBox) ? game::kBuyBox : std::string_view();
}

void RecommendLayer::setSelectPosition() {
    if (auto* marker = getChildByName("SelectCase"))
        marker->setPosition(mRecommendPositions[mRecommendIndex]);
}

// The item indexes the position and direction tables unchecked, so it must be 0, 1 or 2; the
// tables hold no other values.
void RecommendLayer::select(int item) {
    mRecommendIndex = item;
    setSelectPosition();
}

// The focus lives in the shared MyBox, not in this screen: 0 is the button that buys, anything
// else declines, as clickEnter() reads it.
void RecommendLayer::flipBoxButton() {
    MyBox* boxes = MyBox::getInstance();
    boxes->mBtnIndex = boxes->mBtnIndex == 0 ? 1 : 0;
    boxes->setBtnState(getChildByName(game::kBuyBox));
}

void RecommendLayer::clickUp() {
    if (!getChildByName(game::kBuyBox)) select(kUpDown[mRecommendIndex]);
}

void RecommendLayer::clickDown() {
    clickUp(); // both directions apply the same rule
}

void RecommendLayer::clickLeft() {
    if (getChildByName(game::kBuyBox))
        flipBoxButton();
    else
        select(kLeft[mRecommendIndex]);
}

void RecommendLayer::clickRight() {
    if (getChildByName(game::kBuyBox))
        flipBoxButton();
    else
        select(kRight[mRecommendIndex]);
}

// An open box takes Enter first and the method returns, so the same press cannot also start the
// battle or open a second box.
void RecommendLayer::clickEnter() {
    MyBox* boxes = MyBox::getInstance();
    if (getChildByName(game::kBuyBox)) {
        if (boxes->mBtnIndex == 0) {
            buy();
        } else {
            removeChildByName(game::kBuyBox);
            boxes->getTip(this, game::kTipBuyFailed, -1, -1, -1);
        }
        return;
    }
    if (mRecommendIndex == kStartItem) {
        SceneFlow::enterBattle(*this);
        return;
    }
    // Remembered for buy() and paySuccess(), which run on later key presses and read this index
    // instead of the marker's.
    mBuyPropIndex = mRecommendIndex;
    boxes->getBox(this, game::kBoxBuy, -1, mRecommendIndex + 1);
}

// With the box open, Back declines the purchase just as its second button does; the screen is left
// only when no box is open.
void RecommendLayer::clickBack() {
    if (getChildByName(game::kBuyBox)) {
        removeChildByName(game::kBuyBox);
        MyBox::getInstance()->getTip(this, game::kTipBuyFailed, -1, -1, -1);
        return;
    }
    SceneFlow::toPassSelection(*this);
}

// The goods are handed over in the callback, which captures this screen and so must not run after
// it is gone.
void RecommendLayer::buy() {
    purchase(this, game::kPropPrices[mBuyPropIndex], [this] { paySuccess(); });
}

// Adds three uses to the remembered offer and shows the total that addPropAmount() returns. The
// diamond label is read afresh from GameData, since the price is handled by purchase().
void RecommendLayer::paySuccess() {
    removeChildByName(game::kBuyBox);
    GameData* data = GameData::getInstance();
    int k = mBuyPropIndex;
    nodes::setNumberText(this, numbered(game::kPropLabel, k), data->addPropAmount(k, kUsesPerPurchase));
    nodes::setNumberText(this, "DiamondLabel", data->getDiamondAmount());
    MyBox::getInstance()->getTip(this, game::kTipSuccess, -1, -1, game::kSuccessBought);
}

void RecommendLayer::dumpFields(nlohmann::json& fields) const {
    fields["mRecommendIndex"] = mRecommendIndex;
    fields["mBuyPropIndex"] = mBuyPropIndex;
}
