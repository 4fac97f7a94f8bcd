// Battle input: key guards, the dispatcher over the open box, marker placement and pulse, the
// opening banner and the skill-teaching move, and the effects of confirmed boxes.
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "panels/MyBox.h"

#include <string>

using namespace game;

namespace {

// The input state, worked out from the children present, in this order of precedence.
enum class InputState {
    ExitBox,
    RestartBox,
    VictoryBox,
    DefeatBox,
    BuildPanel,
    UnlockBox,
    TeachingBox,
    FreePlay
};

InputState inputState(const GameLayer& layer) {
    if (layer.getChildByName("ExitBox"))
        return layer.mExitFromGameOver == 0 ? InputState::ExitBox : InputState::RestartBox;
    if (layer.getChildByName("GameOverBox"))
        return layer.mIsWin ? InputState::VictoryBox : InputState::DefeatBox;
    if (layer.getChildByName("CreateTankBox"))
        return layer.getChildByName("UnLockBox") ? InputState::UnlockBox : InputState::BuildPanel;
    if (layer.getChildByName("UseSkillBox")) return InputState::TeachingBox;
    return InputState::FreePlay;
}

void flipBoxFocus() {
    MyBox* box = MyBox::getInstance();
    box->mBtnIndex = box->mBtnIndex == 0 ? 1 : 0;
}

} // namespace

void GameLayer::onKeyPressed(mf::KeyCode, mf::KeyEvent*) {}

void GameLayer::onKeyReleased(mf::KeyCode code, mf::KeyEvent*) {
    // Dropped, not queued, while the marker moves or an operation holds its guard.
    if (!mCaseMoveDone || !mCreateTankDone || mPayLock) return;
    dispatchClick(*this, code);
}

// Free-play navigation: Up and Down move between floors of a column and to the skill bar, Left and
// Right walk the items in index order without wrapping.
int GameLayer::indexAfter(int index, Direction d) {
    switch (d) {
    case Direction::Up:
        return index >= kFirstSkillItem ? 4 : (index >= 2 ? index - 2 : index);
    case Direction::Down:
        return index <= 3 ? index + 2 : (index <= 5 ? kFirstSkillItem : index);
    case Direction::Left:
        return index > 0 ? index - 1 : index;
    case Direction::Right:
        return index < 11 ? index + 1 : index;
    }
    return index;
}

void GameLayer::directionClick(Direction d) {
    MyBox* box = MyBox::getInstance();
    bool vertical = d == Direction::Up || d == Direction::Down;
    switch (inputState(*this)) {
    case InputState::FreePlay:
        mSelectIndex = indexAfter(mSelectIndex, d);
        setSelectCase(); // also when the index did not change: it restarts the pulse
        break;
    case InputState::ExitBox:
    case InputState::RestartBox:
        flipBoxFocus();
        box->setBtnState(getChildByName("ExitBox"));
        break;
    case InputState::UnlockBox:
        flipBoxFocus();
        box->setBtnState(getChildByName("UnLockBox"));
        break;
    case InputState::TeachingBox:
        flipBoxFocus();
        box->setUseSkillBoxBtnState(getChildByName("UseSkillBox"));
        break;
    case InputState::VictoryBox:
        if (!vertical) flipBoxFocus(); // Up and Down only redraw the buttons row
        box->setGameOverBoxBtnState(getChildByName("GameOverBox"));
        break;
    case InputState::DefeatBox:
        if (vertical) break;
        flipBoxFocus();
        box->setGameOverBoxBtnState(getChildByName("GameOverBox"));
        break;
    case InputState::BuildPanel:
        break; // the build panel comes with the tanks
    }
}

void GameLayer::clickUp() {
    directionClick(Direction::Up);
}
void GameLayer::clickDown() {
    directionClick(Direction::Down);
}
void GameLayer::clickLeft() {
    directionClick(Direction::Left);
}
void GameLayer::clickRight() {
    directionClick(Direction::Right);
}

void GameLayer::clickEnter() {
    MyBox* box = MyBox::getInstance();
    switch (inputState(*this)) {
    case InputState::ExitBox:
        if (box->mBtnIndex == 0) {
            leaveToMenus();
        } else {
            resumeGame();
            removeChildByName("ExitBox");
        }
        break;
    case InputState::RestartBox:
        if (box->mBtnIndex == 0)
            SceneFlow::restartBattle(*this);
        else
            leaveToMenus();
        break;
    case InputState::VictoryBox:
        if (box->mBtnIndex == 1) {
            leaveToMenus();
        } else if (GameData::getInstance()->getReceivedDiamondState()) {
            box->getTip(this, 9, -1, -1, -1);
        } else {
            GameData::Transaction together; // the gift's flag and its diamonds, or neither
            GameData::getInstance()->setReceivedDiamondState(true);
            mPayType = 0;
            mPayLock = true;
            paySuccess();
        }
        break;
    case InputState::TeachingBox:
        if (box->mBtnIndex == 1) {
            resumeGame();
            removeChildByName("UseSkillBox");
        }
        break;
    default:
        break;
    }
}

void GameLayer::clickBack() {
    switch (inputState(*this)) {
    case InputState::FreePlay:
        pauseGame();
        mExitFromGameOver = 0;
        MyBox::getInstance()->getBox(this, 0, -1, 0);
        break;
    case InputState::ExitBox:
        resumeGame();
        removeChildByName("ExitBox");
        break;
    case InputState::RestartBox:
    case InputState::VictoryBox:
        leaveToMenus();
        break;
    case InputState::TeachingBox:
        resumeGame();
        removeChildByName("UseSkillBox");
        break;
    default:
        break;
    }
}

void GameLayer::leaveToMenus() {
    SceneFlow::leaveBattle(*this);
}

void GameLayer::paySuccess() {
    GameData* data = GameData::getInstance();
    if (mPayType == 0) {
        int amount = data->addDiamondAmount(kVictoryGift);
        if (auto* label = getChildByName<mf::Label>("DiamondLabel")) label->setString(std::to_string(amount));
        MyBox::getInstance()->getTip(this, 2, -1, -1, 0);
    }
    mPayLock = false;
}

void GameLayer::setSelectCase() {
    auto* marker = getChildByName<mf::Sprite>("SelectCase");
    if (!marker) return;
    marker->setTexture(mSelectIndex < kFirstSkillItem ? "gamelayer/selectcase-0.png"
                                                      : "gamelayer/selectcase-1.png");
    marker->setPosition(mCasePositions[static_cast<size_t>(mSelectIndex)]);
    unschedule("setSelectCaseScale");
    schedule("setSelectCaseScale", kMarkerPulseSeconds, [this](float dt) { setSelectCaseScale(dt); });
    removeChildByName("OkBuild");
    removeChildByName("OkSkill");
    if (mSelectIndex >= kFirstSkillItem) return;
    mf::Vec2 p = marker->getPosition();
    if (!mSlotBuilt[mSelectIndex]) {
        auto hint = mf::Sprite::create("gamelayer/okbuild.png");
        hint->setPosition(p);
        addChild(hint, 0, "OkBuild");
    } else {
        bool left = mSelectIndex % 2 == 0;
        auto hint = mf::Sprite::create(left ? "gamelayer/okskill-0.png" : "gamelayer/okskill-1.png");
        hint->setPosition(left ? p.x + kOkSkillOffsetX : p.x - kOkSkillOffsetX, p.y);
        addChild(hint, 0, "OkSkill");
    }
}

void GameLayer::setSelectCaseScale(float) {
    pulseMarker(getChildByName("SelectCase"), kMarkerHighScale);
}

void GameLayer::selectCaseAction() {
    auto* marker = getChildByName("SelectCase");
    if (!marker) return;
    mCaseMoveDone = false;
    marker->runAction(mf::sequence(mf::MoveTo::create(kSelectMoveSeconds, mCasePositions[kFirstSkillItem]),
                                   mf::CallFunc::create([this](mf::Node* n) { selectCaseActionFinish(n); })));
}

void GameLayer::selectCaseActionFinish(mf::Node*) {
    mCaseMoveDone = true;
    mSelectIndex = kFirstSkillItem;
    setSelectCase();
    pauseGame();
    MyBox::getInstance()->getUseSkillBox(this);
}

void GameLayer::okTipMove() {
    auto* tip = getChildByName("OkTip");
    if (!tip) return;
    tip->runAction(mf::sequence(mf::MoveBy::create(kOkTipSeconds, kOkTipStep),
                                mf::CallFunc::create([this](mf::Node*) { okTipMoveFinish(); })));
}

void GameLayer::okTipMoveFinish() {
    auto* tip = getChildByName("OkTip");
    if (tip && tip->getPositionX() < kOkTipGoneX) {
        okTipMove();
        return;
    }
    schedule("myUpdate", kCutDownSeconds, [this](float dt) { myUpdate(dt); });
}
