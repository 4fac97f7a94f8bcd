// Node names and texts of the confirm boxes, floating tips and game-over boxes, shared by every screen.
#pragma once
#include <array>
#include <string_view>

namespace game {

// Words the composed texts are made of.
inline constexpr std::string_view kWordDiamond = "钻石";
inline constexpr std::string_view kWordCost = "花费";
inline constexpr std::string_view kWordAsk = "?";
inline constexpr std::string_view kWordUnlock = "解锁";

// Confirm box kinds, the kind argument of MyBox::getBox.
inline constexpr int kBoxExit = 0;    // exit the game?
inline constexpr int kBoxUnlock = 1;  // unlock tank b for its price?
inline constexpr int kBoxBuy = 3;     // buy prop c for its price?
inline constexpr int kBoxRestart = 5; // challenge failed, start again?

// Confirm boxes by kind. Kinds 0 and 5 share a node name: a screen holds only one of them at a time.
struct ConfirmBoxKind {
    int kind;
    std::string_view nodeName;
};
inline constexpr std::array<ConfirmBoxKind, 4> kConfirmBoxes = {{
    {kBoxExit, "ExitBox"},
    {kBoxUnlock, "UnLockBox"},
    {kBoxBuy, "BuyBox"},
    {kBoxRestart, "ExitBox"},
}};
inline constexpr std::string_view kExitGameText = "退出游戏?";
inline constexpr std::string_view kRestartText = "挑战失败,重新开始挑战?";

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

// Floating tips by kind; an empty text means the text is composed from the tip's arguments.
struct TipKind {
    int kind;
    std::string_view nodeName;
    std::string_view text;
};
inline constexpr std::array<TipKind, 10> kTips = {{
    {kTipMaxLevel, "MaxLevelTip", "坦克等级已满!"},
    {kTipEnterFailed, "EnterFailedTip", "请勿跳级选关!"},
    {kTipSuccess, "BuySuccessTip", ""},
    {kTipBuyFailed, "BuyFailedTip", "购买失败!"},
    {kTipBuilt, "BuildedTip", "坦克已创建!"},
    {kTipDiamondNotEnough, "DiamondNotEnoughTip", "钻石不足!"},
    {kTipBuildFirst, "TankBuildTip", ""},
    {kTipGotDiamonds, "GetDiamondAmountTip", ""},
    {kTipOnlyOnce, "DiamondAmountTip", "只可领取一次哦!"},
    {kTipProgressNotKept, "SaveFailedTip", "游戏进度无法保存!"},
}};
// Tip 2 by what succeeded (its argument c): the texts of 0 to 3 in order; any other value is a purchase.
inline constexpr int kSuccessReceived = 0; // the victory gift
inline constexpr int kSuccessUnlocked = 1;
inline constexpr int kSuccessUpgraded = 2;
inline constexpr int kSuccessRevived = 3;
inline constexpr int kSuccessBought = -1;
inline constexpr std::array<std::string_view, 4> kSuccessTexts = {"领取成功!", "解锁成功!", "升级成功!",
                                                                  "复活成功!"};
inline constexpr std::string_view kBoughtText = "购买成功!";
// Tip 6: build tank a first.
inline constexpr std::string_view kBuildFirstHead = "请先创建";
inline constexpr std::string_view kBuildFirstTail = "!";
// Tip 7: bought, b diamonds received.
inline constexpr std::string_view kGotDiamondsHead = "购买成功,恭喜获得";
inline constexpr std::string_view kGotDiamondsTail = "钻石!";

// Shown instead of the menus when another copy of the game holds the store.
inline constexpr std::string_view kStoreInUseText = "游戏已在运行中,请勿重复打开!";

// Game-over box kinds, the kind argument of MyBox::getGameOverBox and its mGameOverBoxType.
inline constexpr int kGameOverVictory = 0; // the gift
inline constexpr int kGameOverDefeat = 1;  // the revive offer
inline constexpr std::string_view kGiftHead = "快去领取属于你的";
inline constexpr std::string_view kGiftTail = "钻石吧!(注:只可领取一次哦!)";
inline constexpr std::string_view kReviveHead = "是否花费";
inline constexpr std::string_view kReviveTail = "购买复活?";

} // namespace game
