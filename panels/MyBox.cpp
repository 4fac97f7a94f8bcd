// Builds and refreshes the shared dialog boxes and tips; what a choice does is left to the screen.
#include "panels/MyBox.h"
#include "data/Sounds.h"

#include "app/NodeBuilders.h"
#include "data/BoxTexts.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Texts.h"
#include "engine/core/Action.h"
#include "engine/core/EngineState.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <optional>

namespace {

// Assembles each box or tip as a detached node, hangs it on the caller's layer under a fixed name
// and returns a raw pointer to it. A request is checked first, and a refused one returns null with
// nothing changed. The box builders put the shared focus index back to 0; the screen later changes
// that index and calls the matching state method, which finds the named children and redraws them.
// Tips and the last-wave banner need no such calls, since a timed action sequence lifts them and
// then removes them by name.
constexpr int kConfirmBoxZ = 100;
// Above the confirm box's 100, so a tip on the same layer is drawn over an open box.
constexpr int kTipZ = 150;
// Below the confirm box's 100, so an exit box opened on the same layer covers the game-over box.
constexpr int kGameOverBoxZ = 5;
constexpr int kUseSkillBoxZ = 5;
constexpr int kGameTipZ = 0;

// The box texts use this family name as it always was; the tips use the correct one.
constexpr const char* kBoxFont = "Arail";
constexpr const char* kTipFont = "Arial";
constexpr float kBoxFontSize = 30;
constexpr float kTipFontSize = 40;
// A dark ring keeps the red tip readable over any picture or box text it rises across.
const mf::Color3B kTipOutlineColor{36, 8, 8};
constexpr float kTipOutlineWidth = 3;

const mf::Vec2 kScreenCentre{640, 360};
// A position inside the tip node, which itself starts at (0, 0). The rise moves the node, so the
// label travels from y 400 to 550 on screen while its own position stays put.
const mf::Vec2 kTipLabelStart{640, 400};
const mf::Vec2 kTipRise{0, 150};
constexpr float kTipSeconds = 1.0f;
// The notice that progress is not kept stays up after its rise, long enough to be read from the sofa.
constexpr float kNoticeHoldSeconds = 4.0f;
const mf::Vec2 kGameTipRise{0, 150};
constexpr float kGameTipSeconds = 2.0f;

const mf::Vec2 kSureBtnPos{580, 300};
const mf::Vec2 kCancelBtnPos{700, 300};
const mf::Vec2 kGameOverTextPos{640, 445};
// The two buttons of the game-over and use-skill boxes, left then right, and the egg row's spacing.
constexpr float kWideBtnY = 230;
// Indexed by the focused button, 180 either side of the screen centre at 640. The egg row starts
// from the first entry too.
constexpr float kWideBtnX[2] = {460, 820};
constexpr float kEggStepX = 180;

constexpr const char* kLastWaveName = "LastWellenTip";

using nodes::addSprite;

// Returns a pointer into the table itself, which is why the loop variable is a reference; null
// means an unknown kind.
const game::ConfirmBoxKind* confirmBoxKind(int kind) {
    for (const auto& k : game::kConfirmBoxes)
        if (k.kind == kind) return &k;
    return nullptr;
}

const game::TipKind* tipKind(int kind) {
    for (const auto& k : game::kTips)
        if (k.kind == kind) return &k;
    return nullptr;
}

// The confirm box's text, or nothing when the kind or its argument names nothing.
std::optional<mf::Words> confirmBoxText(int kind, int b, int c) {
    using namespace game;
    switch (kind) {
    case kBoxExit:
        return words(Text::ExitGame);
    case kBoxUnlock:
        // Here b is a tank type counted from 0. The check has to come before the name and price
        // are looked up with it.
        if (b < 0 || b >= kTankTypes) return std::nullopt;
        return words(Text::WordUnlock) + words(tankName(b)) + words(Text::WordCost) +
               mf::Words::number(kTankUnlockPrice[b]) + words(Text::WordDiamond) + words(Text::WordAsk);
    case kBoxBuy:
        // Props count from 1 while the price table counts from 0: c = 1 reads kPropPrices[0], and
        // c = kPropOffers reads entry kPropOffers - 1.
        if (c < 1 || c > kPropOffers) return std::nullopt;
        return words(buyOffer(c)) + words(Text::WordCost) + mf::Words::number(kPropPrices[c - 1]) +
               words(Text::WordDiamond) + words(Text::WordAsk);
    case kBoxRestart:
        return words(Text::Restart);
    default:
        return std::nullopt;
    }
}

// Each kind reads at most one argument: a is a tank type, b an amount of diamonds, c an index into
// the success texts. Nothing comes back when the kind is unknown or its tank does not exist.
std::optional<mf::Words> tipText(int kind, int a, int b, int c) {
    using namespace game;
    const TipKind* k = tipKind(kind);
    if (!k) return std::nullopt;
    // A fixed text in the table wins; only kinds without one go on to the switch and its
    // arguments.
    if (k->text) return words(*k->text);
    switch (kind) {
    case kTipSuccess:
        // An index outside the list, such as -1, is not refused but falls back to the general
        // bought text.
        if (c >= 0 && c < static_cast<int>(kSuccessTexts.size())) return words(kSuccessTexts[c]);
        return words(Text::Bought);
    case kTipBuildFirst:
        if (a < 0 || a >= kTankTypes) return std::nullopt;
        return words(Text::BuildFirstHead) + words(tankName(a)) + words(Text::BuildFirstTail);
    case kTipGotDiamonds:
        return words(Text::GotDiamondsHead) + mf::Words::number(b) + words(Text::GotDiamondsTail);
    default:
        return std::nullopt;
    }
}

} // namespace

MyBox* MyBox::getInstance() {
    return &mf::EngineState::held<MyBox>([] { return std::make_unique<MyBox>(); });
}

// --- confirm box ---

mf::Node* MyBox::getBox(mf::Node* layer, int kind, int b, int c) {
    const game::ConfirmBoxKind* k = confirmBoxKind(kind);
    // The text is tried out before the sound and the focus reset, so a refused request leaves the
    // focus of a box already open as it was.
    if (!layer || !k || !confirmBoxText(kind, b, c)) return nullptr;
    playSound(Sound::BoxOpens);
    mBtnIndex = 0;
    mf::Ref<mf::Node> box = mf::Node::create();
    addSprite(box, "box/boxbg.png", kScreenCentre);
    getBoxText(box, kind, b, c);
    addSprite(box, "box/surebtn-0.png", kSureBtnPos, "LeftBtn");
    addSprite(box, "box/cancelbtn-0.png", kCancelBtnPos, "RightBtn");
    setBtnState(box);
    // The layer keeps the box from here on; the local reference ends with this method, so the
    // returned pointer is good only while the box stays in the tree.
    layer->addChild(box, kConfirmBoxZ, std::string(k->nodeName));
    return box.get();
}

bool MyBox::getBoxText(mf::Node* box, int kind, int b, int c) {
    std::optional<mf::Words> text = confirmBoxText(kind, b, c);
    if (!box || !text) return false;
    nodes::addSystemLabel(box, *text, kBoxFont, kBoxFontSize, mf::Color3B::black(), kScreenCentre);
    return true;
}

// The number in a picture name is the focus index, not an on/off flag. At index 1 both buttons
// take their "-1" picture, which shows cancel focused and sure unfocused.
void MyBox::setBtnState(mf::Node* node) {
    if (!node) return;
    auto* left = node->getChildByName<mf::Sprite>("LeftBtn");
    auto* right = node->getChildByName<mf::Sprite>("RightBtn");
    if (!left || !right) return;
    left->setTexture(numbered("box/surebtn-%d.png", mBtnIndex));
    right->setTexture(numbered("box/cancelbtn-%d.png", mBtnIndex));
}

// --- floating tip ---

mf::Node* MyBox::getTip(mf::Node* layer, int kind, int a, int b, int c) {
    const game::TipKind* k = tipKind(kind);
    // Checked before the sounds, so a tip that will not appear is not heard either.
    if (!layer || !k || !tipText(kind, a, b, c)) return nullptr;
    if (kind == game::kTipDiamondNotEnough) playSound(Sound::NotEnoughDiamonds);
    if (kind == game::kTipSuccess) playSound(Sound::Purchase); // unlocks, upgrades, props, gifts
    const std::string name(k->nodeName);
    // The name comes from the kind, which is how a repeat finds the tip still rising.
    mf::Node* tip = layer->getChildByName(name);
    if (tip) {
        // Drops the old rise together with its closing call-back, which would otherwise remove the
        // restarted tip too early.
        tip->stopAllActions();
        setTipText(kind, a, b, c);
        if (auto* label = tip->getChildByName<mf::Label>("TipLabel")) {
            label->setWords(mTipText);
            label->setPosition(kTipLabelStart);
        }
        // MoveBy is relative, so the node must go back to its origin. A tip repeated half-way, at
        // y 75, would otherwise end at 225 instead of 150.
        tip->setPosition(0, 0);
    } else {
        mf::Ref<mf::Node> fresh = mf::Node::create();
        setTipText(kind, a, b, c);
        if (mf::Label* label = nodes::addSystemLabel(fresh, mTipText, kTipFont, kTipFontSize,
                                                     mf::Color3B::red(), kTipLabelStart, "TipLabel"))
            label->setOutline(kTipOutlineColor, kTipOutlineWidth);
        layer->addChild(fresh, kTipZ, name);
        tip = fresh.get();
    }
    // The call-back reaches the layer through the tip itself, so a layer that is gone is never touched.
    auto end = mf::CallFunc::create([kind](mf::Node* n) {
        if (mf::Node* parent = n->getParent()) getInstance()->setTipAction(parent, kind);
    });
    // This notice stays five seconds in all, one rising and four standing still, against one
    // second for the other tips.
    if (kind == game::kTipProgressNotKept)
        tip->runAction(mf::sequence(mf::MoveBy::create(kTipSeconds, kTipRise),
                                    mf::DelayTime::create(kNoticeHoldSeconds), end));
    else
        tip->runAction(mf::sequence(mf::MoveBy::create(kTipSeconds, kTipRise), end));
    return tip;
}

bool MyBox::setTipText(int kind, int a, int b, int c) {
    std::optional<mf::Words> text = tipText(kind, a, b, c);
    if (!text) return false;
    mTipText = std::move(*text);
    return true;
}

void MyBox::setTipAction(mf::Node* layer, int kind) {
    const game::TipKind* k = tipKind(kind);
    if (layer && k) layer->removeChildByName(k->nodeName);
}

// --- game-over box ---

mf::Node* MyBox::getGameOverBox(mf::Node* layer, int kind) {
    // Only these two kinds get past here, so the stored type and the picture names built from it
    // keep to them.
    if (!layer || (kind != game::kGameOverVictory && kind != game::kGameOverDefeat)) return nullptr;
    // Stored before setGameOverBoxBtnState runs below, because that method takes the kind from
    // this field and not from an argument.
    mGameOverBoxType = kind;
    mBtnIndex = 0;
    mf::Ref<mf::Node> box = mf::Node::create();
    addSprite(box, numbered("gameover/box-%d.png", kind), kScreenCentre);
    getGameOverBoxText(box, kind);
    addSprite(box, numbered("gameover/box-%d-btn-0.png", kind), {kWideBtnX[0], kWideBtnY});
    addSprite(box, numbered("gameover/box-%d-btn-1.png", kind), {kWideBtnX[1], kWideBtnY});
    // The picture given here only starts the highlight off; the next call replaces it with the one
    // for this kind and focus.
    addSprite(box, "gameover/button-0-btn-0.png", {kWideBtnX[0], kWideBtnY}, "BtnBg");
    setGameOverBoxBtnState(box);
    layer->addChild(box, kGameOverBoxZ, game::kGameOverBox);
    return box.get();
}

void MyBox::getGameOverBoxText(mf::Node* box, int kind) {
    using namespace game;
    if (!box) return;
    mf::Words s;
    // Defeat quotes the price of a revival, victory the size of the gift; another kind adds no
    // label.
    if (kind == kGameOverDefeat)
        s = words(Text::ReviveHead) + mf::Words::number(kRevivePrice) + words(Text::WordDiamond) +
            words(Text::ReviveTail);
    else if (kind == kGameOverVictory)
        s = words(Text::GiftHead) + mf::Words::number(kVictoryGift) + words(Text::GiftTail);
    else
        return;
    nodes::addSystemLabel(box, s, kBoxFont, kBoxFontSize, mf::Color3B::black(), kGameOverTextPos);
}

void MyBox::setGameOverBoxBtnState(mf::Node* node) {
    if (!node) return;
    if (mf::Node* eggCase = node->getChildByName("EggCase")) eggCase->setVisible(false);
    if (mf::Node* bg = node->getChildByName("BtnBg")) {
        // Undoes the hiding done by setGameOverBoxCaseState when the focus comes back from the egg
        // row.
        bg->setVisible(true);
        if (auto* sprite = dynamic_cast<mf::Sprite*>(bg))
            sprite->setTexture(numbered("gameover/button-%d-btn-%d.png", mGameOverBoxType, mBtnIndex));
        // An index other than 1 counts as left, which keeps the lookup inside the two entries.
        bg->setPositionX(kWideBtnX[mBtnIndex == 1 ? 1 : 0]);
    }
}

void MyBox::setGameOverBoxCaseState(mf::Node* node) {
    if (!node) return;
    if (mf::Node* eggCase = node->getChildByName("EggCase")) {
        eggCase->setVisible(true);
        // Eggs 0, 1 and 2 put the marker at x 460, 640 and 820, so the outer two line up with the
        // buttons.
        eggCase->setPositionX(mEggCaseIndex * kEggStepX + kWideBtnX[0]);
    }
    if (mf::Node* bg = node->getChildByName("BtnBg"); bg && mGameOverBoxType == game::kGameOverVictory)
        bg->setVisible(false);
}

void MyBox::openEgg(mf::Node* node, int n, int) {
    if (!node) return;
    if (mf::Node* egg = node->getChildByName(numbered("Egg-%d", n))) {
        egg->removeFromParent();
        // Reached only when the egg's node was found, so opening the same egg again changes no
        // state. The range check guards the three-entry array, as n comes from the caller.
        if (n >= 0 && n < kEggCount) mEggState[n] = false;
    }
    if (mf::Node* price = node->getChildByName(numbered("EggPrice-%d", n))) price->setVisible(false);
}

// --- use-skill box ---

mf::Node* MyBox::getUseSkillBox(mf::Node* layer) {
    if (!layer) return nullptr;
    playSound(Sound::BoxOpens);
    mBtnIndex = 0;
    mf::Ref<mf::Node> box = mf::Node::create();
    addSprite(box, "useskillbox/useskillbox.png", kScreenCentre);
    addSprite(box, "useskillbox/btn-0.png", {kWideBtnX[0], kWideBtnY});
    addSprite(box, "useskillbox/btn-1.png", {kWideBtnX[1], kWideBtnY});
    // Already the picture and place for index 0, so no state call has to follow, unlike in the
    // game-over box.
    addSprite(box, "useskillbox/button-0.png", {kWideBtnX[0], kWideBtnY}, "BtnBg");
    layer->addChild(box, kUseSkillBoxZ, game::kUseSkillBox);
    return box.get();
}

void MyBox::setUseSkillBoxBtnState(mf::Node* node) {
    if (!node) return;
    if (mf::Node* bg = node->getChildByName("BtnBg")) {
        // The cast limits the picture change to sprites; the move below works on whatever node
        // carries the name.
        if (auto* sprite = dynamic_cast<mf::Sprite*>(bg))
            sprite->setTexture(numbered("useskillbox/button-%d.png", mBtnIndex));
        bg->setPositionX(kWideBtnX[mBtnIndex == 1 ? 1 : 0]);
    }
}

// --- last-wave banner ---

mf::Node* MyBox::getGameTip(mf::Node* layer) {
    if (!layer) return nullptr;
    mf::Ref<mf::Node> banner = mf::Node::create();
    addSprite(banner, "gamelayer/lastwellentip.png", kScreenCentre);
    layer->addChild(banner, kGameTipZ, kLastWaveName);
    // Moves the whole banner node, taking its picture from y 360 to 510. The focus index is left
    // alone, so a banner does not disturb an open box.
    banner->runAction(
        mf::sequence(mf::MoveBy::create(kGameTipSeconds, kGameTipRise), mf::CallFunc::create([](mf::Node* n) {
                         // The layer is looked up when the rise ends, not captured at the start; a
                         // banner already detached has no parent and nothing is done.
                         if (mf::Node* parent = n->getParent()) getInstance()->setGameTipAction(parent);
                     })));
    return banner.get();
}

void MyBox::setGameTipAction(mf::Node* layer) {
    if (layer) layer->removeChildByName(kLastWaveName);
}
