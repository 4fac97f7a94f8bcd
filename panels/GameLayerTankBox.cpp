// The tank build panel: three cases of one side's tank types with locks and built badges, and the
// detail area (preview, name, damage, speed, price) of the selected case.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Tank.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Sounds.h"
#include "data/Texts.h"
#include "engine/render/Label.h"
#include "engine/render/TextureCache.h"

#include <string>

using namespace game;

namespace {

// Keeps the panel under the boxes at z-order 100, such as the unlock box opened from it.
constexpr int kPanelZ = 1;
// Follows the position table, so the number of cases and the table cannot drift apart.
constexpr int kCases = static_cast<int>(kTankBoxPositions.size());
// Left-column slots offer types 0-2, right-column slots types 3-5.
constexpr int kRightSideBase = 3;

const mf::Vec2 kPanelBgPosition{640, 360};
// Case pictures stand on the case marker positions; skill icons and lock marks above them.
constexpr float kSkillIconY = 310;
constexpr float kLockRise = 65;
// Built badges step 200 while the cases step 210: the badge drifts left across the row.
constexpr float kBadgeX = 495, kBadgeStep = 200, kBadgeY = 255;

const mf::Vec2 kPreviewPosition{485, 340};
const mf::Vec2 kNamePosition{410, 460};
const mf::Vec2 kHurtPosition{825, 455};
const mf::Vec2 kSpeedPosition{825, 410};
const mf::Vec2 kPricePosition{790, 355};
const mf::Vec2 kUnitPosition{875, 360};
constexpr float kDetailFontSize = 20;
constexpr float kNameFontSize = 30;

constexpr const char* kPanelBgPicture = "gamelayer/tankbox/bg.png";
// The %d in these two patterns is the tank type, 0 to 5, not the case number.
constexpr const char* kTankCasePicture = "gamelayer/tankbox/tank-%d.png";
constexpr const char* kSkillPicture = "gamelayer/skill-%d.png";
constexpr const char* kBuiltPicture = "gamelayer/tankbox/builded.png";
constexpr const char* kLockPicture = "gamelayer/tankbox/lock.png";
constexpr const char* kCasePicture = "gamelayer/tankbox/case.png";
constexpr const char* kPriceFont = "gamelayer/tankbox/property-number.fnt";

using nodes::addSprite;
using nodes::setLabelText;
using nodes::setNumberText;

void addDetailLabel(mf::Node* panel, const char* font, mf::Vec2 pos, const char* name) {
    nodes::addSystemLabel(panel, {}, font, kDetailFontSize, mf::Color3B::red(), pos, name);
}

} // namespace

// Queues the pictures and the price font that createTankBox() uses, through the same constants so
// the file names match. Both sides' types are included, because the slot that will be chosen is
// not known yet.
void GameLayer::loadTankBoxPicturesAhead() {
    auto& cache = mf::TextureCache::getInstance();
    for (const char* file : {kPanelBgPicture, kBuiltPicture, kLockPicture, kCasePicture})
        cache.addImageDeferred(file);
    for (int t = 0; t < kTankTypes; ++t) {
        cache.addImageDeferred(numbered(kTankCasePicture, t));
        cache.addImageDeferred(numbered(kSkillPicture, t));
    }
    mf::Label::loadBitmapFontAhead(kPriceFont);
}

void GameLayer::createTankBox() {
    playSound(Sound::BoxOpens);
    GameData* data = GameData::getInstance();
    // Odd slots are in the right column: slot 3 gives base 3 and offers types 3, 4 and 5, while
    // slot 2 gives base 0 and types 0, 1 and 2.
    int base = mSelectIndex % 2 == 1 ? kRightSideBase : 0;
    auto panel = mf::Node::create();
    addSprite(panel, kPanelBgPicture, kPanelBgPosition);
    for (int i = 0; i < kCases; ++i) {
        int t = base + i;
        mf::Vec2 casePos = mTankBoxPositions[static_cast<size_t>(i)];
        addSprite(panel, numbered(kTankCasePicture, t), casePos, numbered("CreateTankBox-Tank-%d", t));
        addSprite(panel, numbered(kSkillPicture, t), {casePos.x, kSkillIconY},
                  numbered("CreateTankBox-TankSkill-%d", t));
        bool unlocked = data->getTankState(t);
        // Badge and lock nodes are made only where they apply at opening. updateTankBox() later
        // changes their visibility but creates none.
        if (unlocked && isTankBuilded(t))
            addSprite(panel, kBuiltPicture, {kBadgeX + kBadgeStep * i, kBadgeY},
                      numbered("CreateTankBox-Builded-%d", t));
        if (!unlocked)
            addSprite(panel, kLockPicture, {casePos.x, casePos.y + kLockRise},
                      numbered("CreateTankBox-Lock-%d", t));
    }
    // Must come before the case marker is placed and before updateTankBox(), since both read
    // mTankBoxIndex.
    setCreateTankBoxCaseIndex(base);

    addDetailLabel(panel, "Arial", kHurtPosition, "CreateTankBox-HurtLabel");
    addDetailLabel(panel, "Arial", kSpeedPosition, "CreateTankBox-SpeedLabel");
    nodes::addBitmapLabel(panel, kPriceFont, "", kPricePosition, "CreateTankBox-PriceLabel");
    // The unit word has always been set in this family name.
    addDetailLabel(panel, "Arail", kUnitPosition, "CreateTankBox-UnitLabel");
    setLabelText(panel, "CreateTankBox-UnitLabel", words(Text::UnitDiamond));

    addSprite(panel, kCasePicture, mTankBoxPositions[static_cast<size_t>(mTankBoxIndex)],
              "CreateTankBox-Case");
    // The panel has to be attached under its name before updateTankBox(), which looks it up by
    // that name and returns without drawing if it is not there.
    addChild(panel, kPanelZ, kCreateTankBox);
    updateTankBox();
}

// Redraws everything that depends on the selected case; it runs on opening, on Left and Right, and
// after an unlock. Without an open panel it does nothing.
void GameLayer::updateTankBox() {
    mf::Node* panel = getChildByName(kCreateTankBox);
    if (!panel) return;
    GameData* data = GameData::getInstance();
    int t = getReadyBuildTankType();

    // The old preview goes first, or each move between cases would stack another tank on it. The
    // name label below is replaced the same way.
    panel->removeChildByName("CreateTankBox-TankCSB");
    if (auto preview = Tank::createTank(t)) {
        preview->setPosition(kPreviewPosition);
        panel->addChild(preview, 1, "CreateTankBox-TankCSB");
    }

    panel->removeChildByName("CreateTankBox-TankNameLabel");
    nodes::addSystemLabel(panel, words(tankName(t)), "Arial", kNameFontSize, mf::Color3B::black(),
                          kNamePosition, "CreateTankBox-TankNameLabel", 1);

    // Rounds the type down to the first of its side: type 4 gives 4 - 1 = 3, so the loop covers 3,
    // 4 and 5.
    int base = t - t % kRightSideBase;
    for (int u = base; u < base + kCases; ++u) {
        bool unlocked = data->getTankState(u);
        // After an unlock the lock is only hidden; types that were unlocked at opening have no
        // such node, hence the null test.
        if (mf::Node* lock = panel->getChildByName(numbered("CreateTankBox-Lock-%d", u)))
            lock->setVisible(!unlocked);
        if (mf::Node* badge = panel->getChildByName(numbered("CreateTankBox-Builded-%d", u));
            badge && unlocked)
            badge->setVisible(isTankBuilded(u));
    }

    setNumberText(panel, "CreateTankBox-HurtLabel", data->getTankHurt(t));
    setNumberText(panel, "CreateTankBox-SpeedLabel", data->getTankSpeed(t));
    bool unlocked = data->getTankState(t);
    // A locked type shows its unlock price, from the same table that unlockReadyTank() charges by;
    // once unlocked, the label changes to the build price.
    int price = unlocked ? kTankPrice[static_cast<size_t>(t)] : kTankUnlockPrice[static_cast<size_t>(t)];
    setNumberText(panel, "CreateTankBox-PriceLabel", price);
    setLabelText(panel, "CreateTankBox-UnitLabel", words(Text::UnitDiamond));
    setCreateTankBoxCase();
}

void GameLayer::setCreateTankBoxCase() {
    mf::Node* panel = getChildByName(kCreateTankBox);
    if (!panel) return;
    if (mf::Node* marker = panel->getChildByName("CreateTankBox-Case"))
        marker->setPosition(mTankBoxPositions[static_cast<size_t>(mTankBoxIndex)]);
}

// Turns the case index into a tank type from the side of the selected slot: case 2 is type 2 for
// slot 0 and type 5 for slot 1. Building, unlocking and the detail area all use this, so
// mSelectIndex must stay on the slot while the panel is open.
int GameLayer::getReadyBuildTankType() const {
    return mTankBoxIndex + (mSelectIndex % 2 == 1 ? kRightSideBase : 0);
}

// A type outside the table counts as not built instead of being read out of range.
bool GameLayer::isTankBuilded(int type) const {
    return type >= 0 && type < kTankTypes && mTankTypeBuilt[type];
}

// Starts the panel on the side's first type not yet built, locked or not: with type 3 built and 4
// not, base 3 gives case 1. If all three are built, mTankBoxIndex keeps its earlier value.
void GameLayer::setCreateTankBoxCaseIndex(int base) {
    for (int i = 0; i < kCases; ++i) {
        if (!isTankBuilded(base + i)) {
            mTankBoxIndex = i;
            return;
        }
    }
}

// Moves the marker to the lowest empty slot. The first skill button is set beforehand as the
// fallback for when every slot is built.
void GameLayer::setAfterCreateTankCaseIndex() {
    mSelectIndex = kFirstSkillItem;
    for (int slot = 0; slot < kFirstSkillItem; ++slot) {
        if (!mSlotBuilt[slot]) {
            mSelectIndex = slot;
            break;
        }
    }
    // Called last, since it places the marker and picks its picture and OK sign from the new
    // index.
    setSelectCase();
}
