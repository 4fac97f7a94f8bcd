// Every text the game draws in the system font, one table per language with the same keys. The Chinese
// table is made of the texts where the screens' own tables hold them; the English one stands beside it.
#pragma once
#include "data/BoxTexts.h"
#include "data/GameTables.h"
#include "engine/io/Language.h"

#include <array>
#include <string_view>

namespace game {

struct TipText {
    int kind;
    std::string_view text; // empty: composed from the tip's arguments
};

struct Texts {
    std::string_view code; // the language's code, as a run chooses it
    std::string_view windowTitle;
    // Pieces the composed box and tip texts are made of, each with the spacing its language needs.
    std::string_view wordDiamond; // after an amount: "200钻石", "200 diamonds"
    std::string_view wordCost;    // between what is bought and its price
    std::string_view wordAsk;     // ends a question
    std::string_view wordUnlock;  // before the tank's name
    std::string_view unitDiamond; // the unit on its own, beside a number in its own label
    std::string_view exitGame, restart;
    std::array<TipText, kTips.size()> tips; // every tip kind
    std::array<std::string_view, kSuccessTexts.size()> successTexts;
    std::string_view bought;
    std::string_view buildFirstHead, buildFirstTail;
    std::string_view gotDiamondsHead, gotDiamondsTail;
    std::string_view giftHead, giftTail;
    std::string_view reviveHead, reviveTail;
    std::array<std::string_view, kTankTypes> tankNames;
    std::array<std::string_view, kPropOffers> propNames;
    std::array<std::string_view, 3> defenderLines; // by defender index
};

// The tables, the game's first language first.
const std::array<const Texts*, 2>& textTables();
// The table of a language by its code; the first table for any other code.
const Texts& textsFor(std::string_view code);
// The table of the language the run shows.
inline const Texts& texts() {
    return textsFor(mf::language());
}
// The fixed text of a tip kind in a table; empty for a composed tip or an unknown kind.
std::string_view tipText(const Texts& t, int kind);

} // namespace game
