// The pass selection: page turns at the row's ends, the no-skipping tip, and the way on to the offers.
#include "menus/PassLayer.h"

#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "menus/MenuNodes.h"
#include "panels/MyBox.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using nodes::addSprite;

namespace {
constexpr float kHighScale = 1.2f;
constexpr float kTileStepX = 190;
constexpr float kFirstTileX = 165;
} // namespace

PassLayer::PassLayer() {
    // Where the map arrow points for each pass, in pass order: pass 1 is entry 0.
    mPassMapPositions = {{{250, 240}, {325, 280}, {400, 310}, {475, 280}, {565, 260}, {525, 295}, {450, 340},
                          {390, 400}, {400, 450}, {500, 445}, {590, 415}, {690, 375}, {790, 355}, {840, 410},
                          {750, 420}, {660, 445}, {680, 520}, {720, 580}, {765, 535}, {845, 525}}};
    // Places of the selection frame, one for each tile: x 165, 355, 545 and so on. createPass()
    // works out the same x for the tiles themselves, so both must change together.
    for (int i = 0; i < kTilesPerPage; ++i)
        mPassCasePositions[i] = {kFirstTileX + kTileStepX * i, 72};
}

bool PassLayer::init() {
    if (!Layer::init()) return false;
    mVisibleSize = mf::Director::getInstance().getVisibleSize();
    float w = mVisibleSize.width, h = mVisibleSize.height;
    // A store edited by hand may hold any number; the screen shows the passes that exist.
    mPassLevel = std::clamp(GameData::getInstance()->getPassLevel(), 1, game::kPassCount);
    // Page and tile both count from 1. With N tiles to a page, pass N is tile N of page 1 and pass
    // N + 1 is tile 1 of page 2. This needs the clamp above: a level of 0 would give tile 0, and
    // the frame's place would be read at index -1.
    mPassPage = (mPassLevel - 1) / kTilesPerPage + 1;
    mSelectPassIndex = (mPassLevel - 1) % kTilesPerPage + 1;
    addSprite(this, "passlayer/passbg.jpg", {640, 360});
    menus::addDiamondCounter(this);
    addSprite(this, "passlayer/arrow-0.png", {w / 10 - 80, h / 10}, "ArrowLeft");
    addSprite(this, "passlayer/arrow-1.png", {w * 9 / 10 + 80, h / 10}, "ArrowRight");
    // Needs the level and the page set above, since they decide which passes are drawn and which
    // of them are locked.
    createPass();
    addSprite(this, "passlayer/maparrow.png", {0, 0}, "MapArrow");
    setMapArrow();
    // The order of 1 keeps the frame over the tiles, which are created anew, and so after it, on
    // each page turn.
    addSprite(this, "passlayer/selectcase.png", mPassCasePositions[mSelectPassIndex - 1], "SelectCase", 1);
    schedule("setSelectCaseScale", 0.2f, [this](float dt) { setSelectCaseScale(dt); });
    setSelectCase();
    return true;
}

// The reverse of the split in init(): full pages before this one, plus the tile, giving a pass
// number from 1.
int PassLayer::selectedPass() const {
    return (mPassPage - 1) * kTilesPerPage + mSelectPassIndex;
}

// Every page but the last is full; the last holds what remains. With 20 passes at 6 to a page, for
// instance, the fourth page would have 20 - 3 * 6 = 2 tiles.
int PassLayer::tilesOnPage() const {
    return mPassPage < kPageCount ? kTilesPerPage : game::kPassCount - (kPageCount - 1) * kTilesPerPage;
}

// Draws the current page from nothing. Backgrounds and locks are named by tile, numbers and stars
// by pass, and clearPass() depends on that difference.
void PassLayer::createPass() {
    clearPass();
    float h = mVisibleSize.height;
    for (int i = 1; i <= tilesOnPage(); ++i) {
        int n = (mPassPage - 1) * kTilesPerPage + i;
        float x = kFirstTileX + kTileStepX * (i - 1);
        addSprite(this, numbered("passlayer/passbg-%d_%d.png", i, 0), {x, h / 10}, numbered("PassBg-%d", i));
        nodes::addNumberLabel(this, "passlayer/pass-number.fnt", n, {x, h / 10 - 45},
                              numbered("PassNumberLabel-%d", n));
        // Passes above the reached level get a lock and those below it a star; the reached one
        // gets neither. At level 3, passes 1 and 2 have stars, 3 is plain and 4 onward are locked.
        if (n > mPassLevel)
            addSprite(this, "passlayer/lock.png", {x, h / 10 + 10}, numbered("PassLock-%d", i));
        if (n < mPassLevel) {
            if (auto* star =
                    addSprite(this, "passlayer/star.png", {x, h / 10 + 55}, numbered("PassStarNumber-%d", n)))
                star->setScale(0.5f);
        }
    }
}

// Numbers and stars are removed for all passes and not just for the current page: on a page turn
// mPassPage already names the new page, while the children still belong to the old one.
void PassLayer::clearPass() {
    for (int k = 1; k <= kTilesPerPage; ++k) {
        removeChildByName(numbered("PassBg-%d", k));
        removeChildByName(numbered("PassLock-%d", k));
    }
    for (int k = 1; k <= game::kPassCount; ++k) {
        removeChildByName(numbered("PassNumberLabel-%d", k));
        removeChildByName(numbered("PassStarNumber-%d", k));
    }
}

void PassLayer::setMapArrow() {
    int pass = selectedPass();
    // Keeps the index below within the passes that exist.
    if (pass < 1 || pass > game::kPassCount) return;
    if (auto* arrow = getChildByName("MapArrow")) arrow->setPosition(mPassMapPositions[pass - 1]);
}

// Called after each move to bring the map arrow, the frame and the page arrows in line with the
// page and tile. A page arrow is hidden where there is no page to turn to.
void PassLayer::setSelectCase() {
    setMapArrow();
    if (auto* marker = getChildByName("SelectCase"))
        marker->setPosition(mPassCasePositions[mSelectPassIndex - 1]);
    auto* left = getChildByName("ArrowLeft");
    auto* right = getChildByName("ArrowRight");
    if (!left || !right) return;
    left->setVisible(mPassPage != 1);
    right->setVisible(mPassPage != kPageCount);
}

void PassLayer::setSelectCaseScale(float) {
    pulseMarker(getChildByName("SelectCase"), kHighScale);
}

std::string_view PassLayer::openBox() const {
    return {}; // the pass selection opens no box; its tip takes no keys
}

// From the first tile it turns to the last tile of the page before. That page is never the last
// one, so it is full and kTilesPerPage is a valid tile. On the first tile of page 1 the selection
// stays.
void PassLayer::clickLeft() {
    if (mSelectPassIndex > 1) {
        --mSelectPassIndex;
    } else if (mPassPage > 1) {
        --mPassPage;
        mSelectPassIndex = kTilesPerPage;
        createPass();
    }
    setSelectCase();
}

// Compares with tilesOnPage() and not kTilesPerPage, so on a short last page the selection stops
// at the last pass. A page turn rebuilds the tiles before the frame is placed.
void PassLayer::clickRight() {
    if (mSelectPassIndex < tilesOnPage()) {
        ++mSelectPassIndex;
    } else if (mPassPage < kPageCount) {
        ++mPassPage;
        mSelectPassIndex = 1;
        createPass();
    }
    setSelectCase();
}

// The reached level itself may be entered, as may any pass before it; only passes beyond it give
// the tip.
void PassLayer::clickEnter() {
    int pass = selectedPass();
    if (pass > mPassLevel)
        createEnterFailedTip();
    else
        enterRecommendLayer(pass);
}

void PassLayer::clickBack() {
    SceneFlow::toFactory(*this);
}

// Pressing Enter again while the tip is up restarts it: actions stopped, back to y 0, then a
// one-second rise to 150 and enterFailedTipAction(). Otherwise MyBox is asked for a new tip.
void PassLayer::createEnterFailedTip() {
    if (auto* tip = getChildByName("EnterFailedTip")) {
        tip->stopAllActions();
        tip->setPositionY(0);
        tip->runAction(mf::sequence(mf::MoveTo::create(1.0f, {0, 150}),
                                    mf::CallFunc::create([this](mf::Node*) { enterFailedTipAction(); })));
        return;
    }
    MyBox::getInstance()->getTip(this, game::kTipEnterFailed, -1, -1, -1);
}

void PassLayer::enterFailedTipAction() {
    MyBox::getInstance()->setTipAction(this, game::kTipEnterFailed);
}

void PassLayer::enterRecommendLayer(int pass) {
    SceneFlow::toRecommendScreen(*this, pass);
}

void PassLayer::dumpFields(nlohmann::json& fields) const {
    fields["mPassPage"] = mPassPage;
    fields["mPassLevel"] = mPassLevel;
    fields["mSelectPassIndex"] = mSelectPassIndex;
}
