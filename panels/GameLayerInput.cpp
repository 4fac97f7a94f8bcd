// Battle input: key guards, the dispatcher over the open box or panel, free-play OK and skill use,
// marker placement and pulse, the opening banner and the skill-teaching move.
#include "app/NodeBuilders.h"
#include "app/RemoteKeys.h"
#include "app/SceneFlow.h"
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/TankSkill.h"
#include "data/BoxTexts.h"
#include "data/GameData.h"
#include "data/GameTables.h"
#include "data/Sounds.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "panels/MyBox.h"

#include <string>

using namespace game;

namespace {

// The input state, worked out from the children present. The box drawn on top takes the keys: the
// boxes at z-order 100 (exit, restart, unlock) over the game-over box, that over the panels below.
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
    if (layer.getChildByName(kExitBox))
        return layer.mExitFromGameOver == 0 ? InputState::ExitBox : InputState::RestartBox;
    bool panel = layer.getChildByName(kCreateTankBox) != nullptr;
    if (panel && layer.getChildByName(kUnLockBox)) return InputState::UnlockBox;
    if (layer.getChildByName(kGameOverBox))
        return layer.mIsWin ? InputState::VictoryBox : InputState::DefeatBox;
    if (panel) return InputState::BuildPanel;
    if (layer.getChildByName(kUseSkillBox)) return InputState::TeachingBox;
    return InputState::FreePlay;
}

void flipBoxFocus() {
    MyBox* box = MyBox::getInstance();
    box->mBtnIndex = box->mBtnIndex == 0 ? 1 : 0;
}

constexpr int kTankBoxCases = static_cast<int>(kTankBoxPositions.size());

// Closing a box or panel that paused the battle goes back to play, unless the battle ended while it
// was open: then the game-over box below takes the keys and the battle stays stopped.
void closeBox(GameLayer& layer, const char* name) {
    layer.removeChildByName(name);
    if (!layer.focusGameOverBox()) layer.resumeGame();
}

// The unlock box declined: only the box closes; the panel stays and the battle stays paused.
void cancelUnlock(GameLayer& layer) {
    layer.removeChildByName(kUnLockBox);
    layer.focusGameOverBox();
    MyBox::getInstance()->getTip(&layer, kTipBuyFailed, -1, -1, -1);
}

void freePlayEnter(GameLayer& layer) {
    int index = layer.mSelectIndex;
    if (index < kFirstSkillItem) {
        if (!layer.mSlotBuilt[index]) {
            layer.pauseGame();
            layer.createTankBox();
        } else {
            layer.requestTankSkill(layer.mSlotTankType[index]);
        }
        return;
    }
    // A skill button asks for its type's skill: the build-first tip when no tank of that type stands on the
    // field.
    layer.requestTankSkill(index - kFirstSkillItem);
}

void buildReadyTank(GameLayer& layer) {
    int type = layer.getReadyBuildTankType();
    if (!GameData::getInstance()->getTankState(type))
        MyBox::getInstance()->getBox(&layer, kBoxUnlock, type, 0);
    else if (layer.isTankBuilded(type))
        MyBox::getInstance()->getTip(&layer, kTipBuilt, -1, -1, -1);
    else
        layer.createTank();
}

// The teaching box's skill is free: no prop, no diamonds.
void teachSkill(GameLayer& layer) {
    TankSkill* skills = TankSkill::getInstance();
    if (skills->getSkillState()) return;
    int skill = layer.mSelectIndex - kFirstSkillItem;
    skills->setSkillState(true);
    skills->createTankSkill(&layer, skill);
    layer.useTankSkill(skill);
    closeBox(layer, kUseSkillBox);
}

} // namespace

bool GameLayer::takesKeys() const {
    // Dropped, not queued, while the marker moves or an operation holds its guard.
    return mCaseMoveDone && mCreateTankDone && !mPayLock;
}

std::string_view GameLayer::openBox() const {
    switch (inputState(*this)) {
    case InputState::ExitBox:
    case InputState::RestartBox:
        return kExitBox;
    case InputState::VictoryBox:
    case InputState::DefeatBox:
        return kGameOverBox;
    case InputState::BuildPanel:
        return kCreateTankBox;
    case InputState::UnlockBox:
        return kUnLockBox;
    case InputState::TeachingBox:
        return kUseSkillBox;
    case InputState::FreePlay:
        break;
    }
    return {};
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
        box->setBtnState(getChildByName(kExitBox));
        break;
    case InputState::BuildPanel:
        if (vertical) break;
        mTankBoxIndex = (mTankBoxIndex + (d == Direction::Left ? kTankBoxCases - 1 : 1)) % kTankBoxCases;
        updateTankBox();
        break;
    case InputState::UnlockBox:
        flipBoxFocus();
        box->setBtnState(getChildByName(kUnLockBox));
        break;
    case InputState::TeachingBox:
        flipBoxFocus();
        box->setUseSkillBoxBtnState(getChildByName(kUseSkillBox));
        break;
    case InputState::VictoryBox:
        if (!vertical) flipBoxFocus(); // Up and Down only redraw the buttons row
        box->setGameOverBoxBtnState(getChildByName(kGameOverBox));
        break;
    case InputState::DefeatBox:
        if (vertical) break;
        flipBoxFocus();
        box->setGameOverBoxBtnState(getChildByName(kGameOverBox));
        break;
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
    bool confirm = MyBox::getInstance()->mBtnIndex == 0;
    switch (inputState(*this)) {
    case InputState::FreePlay:
        freePlayEnter(*this);
        break;
    case InputState::ExitBox:
        if (confirm)
            leaveToMenus();
        else
            closeBox(*this, kExitBox);
        break;
    case InputState::RestartBox:
        if (confirm)
            SceneFlow::restartBattle(*this);
        else
            leaveToMenus();
        break;
    case InputState::BuildPanel:
        buildReadyTank(*this);
        break;
    case InputState::UnlockBox:
        if (confirm)
            unlockReadyTank();
        else
            cancelUnlock(*this);
        break;
    case InputState::TeachingBox:
        if (confirm)
            teachSkill(*this);
        else
            closeBox(*this, kUseSkillBox);
        break;
    case InputState::VictoryBox:
        if (confirm)
            takeDiamondGift();
        else
            leaveToMenus();
        break;
    case InputState::DefeatBox:
        if (confirm)
            buyRevive();
        else
            giveUp();
        break;
    }
}

void GameLayer::clickBack() {
    switch (inputState(*this)) {
    case InputState::FreePlay:
        pauseGame();
        mExitFromGameOver = 0;
        MyBox::getInstance()->getBox(this, kBoxExit, -1, 0);
        break;
    case InputState::ExitBox:
        closeBox(*this, kExitBox);
        break;
    case InputState::BuildPanel:
        closeBox(*this, kCreateTankBox);
        break;
    case InputState::UnlockBox:
        cancelUnlock(*this);
        break;
    case InputState::TeachingBox:
        closeBox(*this, kUseSkillBox);
        break;
    case InputState::RestartBox:
    case InputState::VictoryBox:
        leaveToMenus();
        break;
    case InputState::DefeatBox:
        giveUp();
        break;
    }
}

void GameLayer::leaveToMenus() {
    SceneFlow::leaveBattle(*this);
}

void GameLayer::openGameOverBox(bool win) {
    pauseGame();
    mGameOverFocus = 1;
    mIsWin = win;
    playSound(win ? Sound::Victory : Sound::Defeat);
    MyBox* boxes = MyBox::getInstance();
    int focusOnTop = boxes->mBtnIndex;
    boxes->getGameOverBox(this, win ? kGameOverVictory : kGameOverDefeat);
    // Monster production goes on while a box pauses the battle, so the battle can end under the exit
    // or the unlock box: that box stays on top and keeps the focus it shows.
    InputState now = inputState(*this);
    if (now != InputState::VictoryBox && now != InputState::DefeatBox) boxes->mBtnIndex = focusOnTop;
}

bool GameLayer::focusGameOverBox() {
    mf::Node* gameOver = getChildByName(kGameOverBox);
    if (!gameOver) return false;
    MyBox* boxes = MyBox::getInstance();
    boxes->mBtnIndex = 0; // as it was drawn when it opened: no key has reached it since
    boxes->setGameOverBoxBtnState(gameOver);
    return true;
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
        nodes::addSprite(this, "gamelayer/okbuild.png", p, "OkBuild");
    } else {
        bool left = mSelectIndex % 2 == 0;
        nodes::addSprite(this, left ? "gamelayer/okskill-0.png" : "gamelayer/okskill-1.png",
                         {left ? p.x + kOkSkillOffsetX : p.x - kOkSkillOffsetX, p.y}, "OkSkill");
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
    // A battle that ended during the move keeps its game-over box alone: nothing is taught over it.
    if (getChildByName(kGameOverBox)) return;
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
