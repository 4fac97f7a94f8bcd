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

// Confirm boxes by kind. Kinds 0 and 5 share a node name: a screen holds only one of them at a time.
struct ConfirmBoxKind {
    int kind;
    std::string_view nodeName;
};
inline constexpr std::array<ConfirmBoxKind, 4> kConfirmBoxes = {{
    {0, "ExitBox"},
    {1, "UnLockBox"},
    {3, "BuyBox"},
    {5, "ExitBox"},
}};
inline constexpr std::string_view kExitGameText = "退出游戏?";
inline constexpr std::string_view kRestartText = "挑战失败,重新开始挑战?";

// Floating tips by kind; an empty text means the text is composed from the tip's arguments.
struct TipKind {
    int kind;
    std::string_view nodeName;
    std::string_view text;
};
inline constexpr std::array<TipKind, 9> kTips = {{
    {0, "MaxLevelTip", "坦克等级已满!"},
    {1, "EnterFailedTip", "请勿跳级选关!"},
    {2, "BuySuccessTip", ""},
    {3, "BuyFailedTip", "购买失败!"},
    {4, "BuildedTip", "坦克已创建!"},
    {5, "DiamondNotEnoughTip", "钻石不足!"},
    {6, "TankBuildTip", ""},
    {7, "GetDiamondAmountTip", ""},
    {9, "DiamondAmountTip", "只可领取一次哦!"},
}};
// Tip 2 by what succeeded: 0 gift received, 1 unlocked, 2 upgraded, 3 revived; anything else a purchase.
inline constexpr std::array<std::string_view, 4> kSuccessTexts = {"领取成功!", "解锁成功!", "升级成功!",
                                                                  "复活成功!"};
inline constexpr std::string_view kBoughtText = "购买成功!";
// Tip 6: build tank a first.
inline constexpr std::string_view kBuildFirstHead = "请先创建";
inline constexpr std::string_view kBuildFirstTail = "!";
// Tip 7: bought, b diamonds received.
inline constexpr std::string_view kGotDiamondsHead = "购买成功,恭喜获得";
inline constexpr std::string_view kGotDiamondsTail = "钻石!";

// Game-over boxes: 0 victory (the gift), 1 defeat (the revive offer).
inline constexpr std::string_view kGiftHead = "快去领取属于你的";
inline constexpr std::string_view kGiftTail = "钻石吧!(注:只可领取一次哦!)";
inline constexpr std::string_view kReviveHead = "是否花费";
inline constexpr std::string_view kReviveTail = "购买复活?";

} // namespace game
