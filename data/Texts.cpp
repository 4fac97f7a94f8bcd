// The text tables of Chinese, the game's own language, and English. Each entry names its key, and the
// build fails when a table leaves a key out or puts one out of order.
#include "data/Texts.h"

#include "data/GameTables.h"

namespace game {

namespace {

// Turns two key-tagged lists into plain arrays at compile time, so a text is later found by using
// its key's number as the index. languages() wraps both arrays in tables once, and textTable picks
// one of them by language code. The four functions at the end work from the other side: each turns
// a game number into a key through numberedKey, and that key is then looked up in a table.
struct Entry {
    Text key;
    std::string_view text;
};
using Entries = std::array<Entry, kTextCount>;

// Being consteval, this runs only in the compiler, where reaching the throw is a compile error
// rather than an exception. A left-out row moves the later ones up: without Restart (key 8),
// StoreInUse (key 9) lands at index 8 and the check fails. If the last row is the one left out,
// its slot is zero-filled, reads as key 0 and fails too.
consteval std::array<std::string_view, kTextCount> inKeyOrder(const Entries& entries) {
    std::array<std::string_view, kTextCount> texts{};
    for (size_t i = 0; i < kTextCount; ++i) {
        if (entries[i].key != static_cast<Text>(i)) throw "a text table's entries must follow the keys";
        texts[i] = entries[i].text;
    }
    return texts;
}

// A new key in Text needs a row at the same place both here and in kEnglish before the build
// passes again.
constexpr auto kChinese = inKeyOrder({{
    {Text::WindowTitle, "护城河保卫战 Moatfall"},
    {Text::WordDiamond, "钻石"},
    {Text::WordCost, "花费"},
    {Text::WordAsk, "?"},
    {Text::WordUnlock, "解锁"},
    {Text::UnitDiamond, "钻石"},
    {Text::LevelMark, "Lv:"},
    {Text::ExitGame, "退出游戏?"},
    {Text::Restart, "挑战失败,重新开始挑战?"},
    {Text::StoreInUse, "游戏已在运行中,请勿重复打开!"},
    {Text::TipMaxLevel, "坦克等级已满!"},
    {Text::TipEnterFailed, "请勿跳级选关!"},
    {Text::TipBuyFailed, "购买失败!"},
    {Text::TipBuilt, "坦克已创建!"},
    {Text::TipDiamondNotEnough, "钻石不足!"},
    {Text::TipOnlyOnce, "只可领取一次哦!"},
    {Text::TipProgressNotKept, "游戏进度无法保存!"},
    {Text::Received, "领取成功!"},
    {Text::Unlocked, "解锁成功!"},
    {Text::Upgraded, "升级成功!"},
    {Text::Revived, "复活成功!"},
    {Text::Bought, "购买成功!"},
    {Text::BuildFirstHead, "请先创建"},
    {Text::BuildFirstTail, "!"},
    {Text::GotDiamondsHead, "购买成功,恭喜获得"},
    {Text::GotDiamondsTail, "钻石!"},
    {Text::GiftHead, "快去领取属于你的"},
    {Text::GiftTail, "钻石吧!(注:只可领取一次哦!)"},
    {Text::ReviveHead, "是否花费"},
    {Text::ReviveTail, "购买复活?"},
    {Text::TankName0, "叉叉"},
    {Text::TankName1, "甲壳虫"},
    {Text::TankName2, "老土"},
    {Text::TankName3, "公爵"},
    {Text::TankName4, "闪灵"},
    {Text::TankName5, "朱迪"},
    {Text::PropName1, "火烧全城"},
    {Text::PropName2, "燃烧战士"},
    {Text::BuyOffer1, "火烧全城"},
    {Text::BuyOffer2, "燃烧战士"},
    {Text::DefenderLine0, "你们先走，我垫后!"},
    {Text::DefenderLine1, "父皇，我好怕!"},
    {Text::DefenderLine2, "父皇，僵尸来了!"},
}});

// Tank names say what the tank's skill does; the props are those skills, sold in threes.
constexpr auto kEnglish = inKeyOrder({{
    {Text::WindowTitle, "Moatfall"},
    {Text::WordDiamond, " diamonds"},
    {Text::WordCost, " for "},
    {Text::WordAsk, "?"},
    {Text::WordUnlock, "Unlock "},
    {Text::UnitDiamond, "diamonds"},
    {Text::LevelMark, "Lv:"},
    {Text::ExitGame, "Quit the game?"},
    {Text::Restart, "You lost! Try this level again?"},
    {Text::StoreInUse, "The game is already running!"},
    {Text::TipMaxLevel, "This tank is at its top level!"},
    {Text::TipEnterFailed, "Beat the levels in order!"},
    {Text::TipBuyFailed, "Purchase cancelled!"},
    {Text::TipBuilt, "That tank is built already!"},
    {Text::TipDiamondNotEnough, "Not enough diamonds!"},
    {Text::TipOnlyOnce, "You can claim it only once!"},
    {Text::TipProgressNotKept, "Your progress cannot be saved!"},
    {Text::Received, "Gift claimed!"},
    {Text::Unlocked, "Unlocked!"},
    {Text::Upgraded, "Upgraded!"},
    {Text::Revived, "Revived!"},
    {Text::Bought, "Bought!"},
    {Text::BuildFirstHead, "Build "},
    {Text::BuildFirstTail, " first!"},
    {Text::GotDiamondsHead, "Bought! You got "},
    {Text::GotDiamondsTail, " diamonds!"},
    {Text::GiftHead, "Take your "},
    {Text::GiftTail, " bonus diamonds!"},
    {Text::ReviveHead, "Revive for "},
    {Text::ReviveTail, "?"},
    {Text::TankName0, "Meteor"},
    {Text::TankName1, "Flamer"},
    {Text::TankName2, "Blaster"},
    {Text::TankName3, "Freezer"},
    {Text::TankName4, "Guardian"},
    {Text::TankName5, "Medic"},
    {Text::PropName1, "Meteor Storm"},
    {Text::PropName2, "Flame Sword"},
    {Text::BuyOffer1, "Buy 3 Meteor Storms"},
    {Text::BuyOffer2, "Buy 3 Flame Swords"},
    {Text::DefenderLine0, "Go! I'll hold them!"},
    {Text::DefenderLine1, "Father, I'm scared!"},
    {Text::DefenderLine2, "Father, zombies!"},
}});

// The key n of the family first..last.
Text numberedKey(Text first, Text last, int n) {
    // Works by distance from the first key, so the keys of a family must stay next to each other
    // and in number order in Text.
    const auto from = static_cast<size_t>(first), to = static_cast<size_t>(last);
    // For the two props the distance is 1: n = 1 gives PropName2, while n = 2 or n = -1 gives
    // Text::Count, which is one past the last index of a table.
    return n >= 0 && static_cast<size_t>(n) <= to - from ? static_cast<Text>(from + static_cast<size_t>(n))
                                                         : Text::Count;
}
// Ties each family's size to the game's own constant, so that adding a tank type or an offer stops
// the build until its names exist.
static_assert(static_cast<int>(Text::TankName5) - static_cast<int>(Text::TankName0) + 1 == kTankTypes);
static_assert(static_cast<int>(Text::PropName2) - static_cast<int>(Text::PropName1) + 1 == kPropOffers);
static_assert(static_cast<int>(Text::BuyOffer2) - static_cast<int>(Text::BuyOffer1) + 1 == kPropOffers);

} // namespace

const std::array<Language, 2>& languages() {
    // Built on the first call and kept until the program ends, so references handed out here and
    // by textTable stay valid.
    static const std::array<Language, 2> all = {{
        {"zh", mf::TextTable(kChinese)},
        {"en", mf::TextTable(kEnglish)},
    }};
    return all;
}

const mf::TextTable& textTable(std::string_view code) {
    for (const Language& l : languages())
        if (l.code == code) return l.table;
    // An unknown or empty code ends up here and gets the front table, so the order in languages()
    // decides the fallback.
    return languages().front().table;
}

Text tankName(int type) {
    return numberedKey(Text::TankName0, Text::TankName5, type);
}

Text propName(int offer) {
    // Offers count from 1 but numberedKey from 0: offer 1 becomes 0 and gives PropName1, while
    // offer 0 becomes -1 and gives Text::Count.
    return numberedKey(Text::PropName1, Text::PropName2, offer - 1);
}

Text buyOffer(int offer) {
    return numberedKey(Text::BuyOffer1, Text::BuyOffer2, offer - 1);
}

Text defenderLine(int k) {
    return numberedKey(Text::DefenderLine0, Text::DefenderLine2, k);
}

} // namespace game
