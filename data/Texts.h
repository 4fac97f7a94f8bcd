// Every text the game shows in the system font, by key: one table per language with the same keys, the
// game's first language first. Labels take words (mf::Words) made from these keys and numbers only.
#pragma once
#include "engine/io/Language.h"
#include "engine/render/Words.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace game {

enum class Text : size_t {
    WindowTitle,
    // Pieces the composed box and tip texts are made of, each with the spacing its language needs.
    WordDiamond, // after an amount: "200钻石", "200 diamonds"
    WordCost,    // between what is bought and its price
    WordAsk,     // ends a question
    WordUnlock,  // before the tank's name
    UnitDiamond, // the unit on its own, beside a number in its own label
    LevelMark,   // before a tank's level on the factory
    // Confirm boxes with a fixed text, and the screen of a second copy of the game.
    ExitGame,
    Restart,
    StoreInUse,
    // Tips with a fixed text.
    TipMaxLevel,
    TipEnterFailed,
    TipBuyFailed,
    TipBuilt,
    TipDiamondNotEnough,
    TipOnlyOnce,
    TipProgressNotKept,
    // What succeeded (tip 2).
    Received,
    Unlocked,
    Upgraded,
    Revived,
    Bought,
    // The fixed parts around a tip's or a game-over box's name or number.
    BuildFirstHead,
    BuildFirstTail,
    GotDiamondsHead,
    GotDiamondsTail,
    GiftHead,
    GiftTail,
    ReviveHead,
    ReviveTail,
    // Numbered families: reached through tankName, propName, buyOffer and defenderLine.
    TankName0,
    TankName1,
    TankName2,
    TankName3,
    TankName4,
    TankName5,
    PropName1,
    PropName2,
    BuyOffer1, // what the purchase box offers, before its price: the prop's name, or "Buy 3 ..."
    BuyOffer2,
    DefenderLine0,
    DefenderLine1,
    DefenderLine2,
    Count
};
inline constexpr size_t kTextCount = static_cast<size_t>(Text::Count);

struct Language {
    std::string_view code; // as a run chooses it
    mf::TextTable table;
};
// The languages, the game's first language first.
const std::array<Language, 2>& languages();
// The table of a language by its code; the first language's for any other code.
const mf::TextTable& textTable(std::string_view code);
// The words of a key in the language the run shows.
inline mf::Words words(Text key) {
    return textTable(mf::language())[static_cast<size_t>(key)];
}

// The keys of the numbered families; Text::Count (no words, one log line) for a number out of range.
Text tankName(int type);  // tank type 0..5
Text propName(int offer); // the purchase box's prop number 1..2
Text buyOffer(int offer);
Text defenderLine(int k); // defender index 0..2

} // namespace game
