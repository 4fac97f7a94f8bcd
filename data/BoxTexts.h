// Kinds, node names and text keys of the confirm boxes, floating tips and game-over boxes, shared by
// every screen. The texts themselves are in the text tables (data/Texts.h).
#pragma once
#include "data/Texts.h"

#include <array>
#include <optional>
#include <string_view>

namespace game {

// Confirm box kinds, the kind argument of MyBox::getBox.
inline constexpr int kBoxExit = 0;    // exit the game?
inline constexpr int kBoxUnlock = 1;  // unlock tank b for its price?
inline constexpr int kBoxBuy = 3;     // buy prop c for its price?
inline constexpr int kBoxRestart = 5; // challenge failed, start again?

// Node names of the boxes and panels, as the screens look them up.
inline constexpr const char* kExitBox = "ExitBox";             // exit and restart confirm boxes
inline constexpr const char* kUnLockBox = "UnLockBox";         // unlock confirm box (factory, build panel)
inline constexpr const char* kBuyBox = "BuyBox";               // prop confirm box (recommend screen)
inline constexpr const char* kUpLevelBox = "UpLevelBox";       // the factory's upgrade box
inline constexpr const char* kGameOverBox = "GameOverBox";     // victory and defeat box
inline constexpr const char* kUseSkillBox = "UseSkillBox";     // first-pass skill teaching box
inline constexpr const char* kCreateTankBox = "CreateTankBox"; // the battle's build panel
// Named by the battle clock's pause rule with the boxes above; no screen of this game opens one.
inline constexpr const char* kBuyDiamondBox = "BuyDiamondBox";

// Confirm boxes by kind. Kinds 0 and 5 share a node name: a screen holds only one of them at a time.
struct ConfirmBoxKind {
    int kind;
    std::string_view nodeName;
};
inline constexpr std::array<ConfirmBoxKind, 4> kConfirmBoxes = {{
    {kBoxExit, kExitBox},
    {kBoxUnlock, kUnLockBox},
    {kBoxBuy, kBuyBox},
    {kBoxRestart, kExitBox},
}};

// Floating tip kinds, the kind argument of MyBox::getTip (a, b, c are its other arguments).
inline constexpr int kTipMaxLevel = 0;         // the tank's level is at its maximum
inline constexpr int kTipEnterFailed = 1;      // do not skip passes
inline constexpr int kTipSuccess = 2;          // what succeeded, by c (kSuccess...)
inline constexpr int kTipBuyFailed = 3;        // a purchase box was declined
inline constexpr int kTipBuilt = 4;            // this tank is built already
inline constexpr int kTipDiamondNotEnough = 5; // not enough diamonds; nothing was charged
inline constexpr int kTipBuildFirst = 6;       // build tank a first
inline constexpr int kTipGotDiamonds = 7;      // bought, b diamonds received
inline constexpr int kTipOnlyOnce = 9;         // the gift is received only once
inline constexpr int kTipProgressNotKept = 10; // the store cannot be written: progress is not kept

// Floating tips by kind; a tip without a text key is composed from the tip's arguments.
struct TipKind {
    int kind;
    std::string_view nodeName;
    std::optional<Text> text;
};
inline constexpr std::array<TipKind, 10> kTips = {{
    {kTipMaxLevel, "MaxLevelTip", Text::TipMaxLevel},
    {kTipEnterFailed, "EnterFailedTip", Text::TipEnterFailed},
    {kTipSuccess, "BuySuccessTip", std::nullopt},
    {kTipBuyFailed, "BuyFailedTip", Text::TipBuyFailed},
    {kTipBuilt, "BuildedTip", Text::TipBuilt},
    {kTipDiamondNotEnough, "DiamondNotEnoughTip", Text::TipDiamondNotEnough},
    {kTipBuildFirst, "TankBuildTip", std::nullopt},
    {kTipGotDiamonds, "GetDiamondAmountTip", std::nullopt},
    {kTipOnlyOnce, "DiamondAmountTip", Text::TipOnlyOnce},
    {kTipProgressNotKept, "SaveFailedTip", Text::TipProgressNotKept},
}};
// Tip 2 by what succeeded (its argument c): the texts of 0 to 3 in order; any other value is a purchase.
inline constexpr int kSuccessReceived = 0; // the victory gift
inline constexpr int kSuccessUnlocked = 1;
inline constexpr int kSuccessUpgraded = 2;
inline constexpr int kSuccessRevived = 3;
inline constexpr int kSuccessBought = -1;
inline constexpr std::array<Text, 4> kSuccessTexts = {Text::Received, Text::Unlocked, Text::Upgraded,
                                                      Text::Revived};

// Game-over box kinds, the kind argument of MyBox::getGameOverBox and its mGameOverBoxType.
inline constexpr int kGameOverVictory = 0; // the gift
inline constexpr int kGameOverDefeat = 1;  // the revive offer

} // namespace game
