// The Chinese texts gathered from where they are defined, and their English counterparts.
#include "data/Texts.h"

#include "battle/PersonTable.h"
#include "data/BoxTexts.h"

namespace game {

namespace {

// Copies kind and text row by row from kTips and leaves the node names behind. The array takes its
// size from kTips, so a tip added there arrives here by itself, with composed tips keeping their
// empty text.
std::array<TipText, kTips.size()> chineseTips() {
    std::array<TipText, kTips.size()> tips{};
    for (size_t i = 0; i < tips.size(); ++i)
        tips[i] = {kTips[i].kind, kTips[i].text};
    return tips;
}

// Built on the first call and kept for the rest of the run, so references to it stay valid. That
// first call has to come after kTankNames and kPropNames are constructed, as they are std::string
// objects rather than compile-time constants.
const Texts& chinese() {
    static const Texts t{
        .code = "zh",
        .windowTitle = "护城河保卫战 Moatfall",
        .wordDiamond = kWordDiamond,
        .wordCost = kWordCost,
        .wordAsk = kWordAsk,
        .wordUnlock = kWordUnlock,
        .unitDiamond = kWordDiamond,
        .exitGame = kExitGameText,
        .restart = kRestartText,
        .tips = chineseTips(),
        .successTexts = kSuccessTexts,
        .bought = kBoughtText,
        .buildFirstHead = kBuildFirstHead,
        .buildFirstTail = kBuildFirstTail,
        .gotDiamondsHead = kGotDiamondsHead,
        .gotDiamondsTail = kGotDiamondsTail,
        .giftHead = kGiftHead,
        .giftTail = kGiftTail,
        .reviveHead = kReviveHead,
        .reviveTail = kReviveTail,
        .tankNames = {kTankNames[0], kTankNames[1], kTankNames[2], kTankNames[3], kTankNames[4],
                      kTankNames[5]},
        .propNames = {kPropNames[0], kPropNames[1]},
        .defenderLines = {kPersons[0].line, kPersons[1].line, kPersons[2].line},
    };
    return t;
}

// Tank names say what the tank's skill does; the props are those skills, sold in threes.
const Texts& english() {
    // The spaces inside the fragments are part of the text, since English needs them where Chinese
    // does not: "Build " + "Flamer" + " first!". The tips are written out by hand here, so a new
    // kind in kTips needs its own row; successTexts follows kSuccessReceived to kSuccessRevived, 0
    // to 3.
    static const Texts t{
        .code = "en",
        .windowTitle = "Moatfall",
        .wordDiamond = " diamonds",
        .wordCost = " for ",
        .wordAsk = "?",
        .wordUnlock = "Unlock ",
        .unitDiamond = "diamonds",
        .exitGame = "Quit the game?",
        .restart = "You lost! Try this pass again?",
        .tips = {{
            {kTipMaxLevel, "This tank is at its top level!"},
            {kTipEnterFailed, "Win the passes in order!"},
            {kTipSuccess, ""},
            {kTipBuyFailed, "Not bought!"},
            {kTipBuilt, "That tank is built already!"},
            {kTipDiamondNotEnough, "Not enough diamonds!"},
            {kTipBuildFirst, ""},
            {kTipGotDiamonds, ""},
            {kTipOnlyOnce, "You can claim it only once!"},
            {kTipProgressNotKept, "Your progress cannot be saved!"},
        }},
        .successTexts = {"Gift claimed!", "Unlocked!", "Upgraded!", "Revived!"},
        .bought = "Bought!",
        .buildFirstHead = "Build ",
        .buildFirstTail = " first!",
        .gotDiamondsHead = "Bought! You got ",
        .gotDiamondsTail = " diamonds!",
        .giftHead = "Take your ",
        .giftTail = " bonus diamonds! (Only once!)",
        .reviveHead = "Revive for ",
        .reviveTail = "?",
        .tankNames = {"Meteor", "Flamer", "Blaster", "Freezer", "Guardian", "Medic"},
        .propNames = {"Meteor Storm", "Flame Wall"},
        .defenderLines = {"Go! I'll hold them!", "Father, I'm scared!", "Father, zombies!"},
    };
    return t;
}

} // namespace

// Chinese must stay first, because textsFor falls back to the front entry.
const std::array<const Texts*, 2>& textTables() {
    static const std::array<const Texts*, 2> tables = {&chinese(), &english()};
    return tables;
}

// The code must match exactly: "en" finds English, while "EN" or "en_US" ends up with Chinese.
const Texts& textsFor(std::string_view code) {
    for (const Texts* t : textTables())
        if (t->code == code) return *t;
    return *textTables().front();
}

// Searches by kind instead of indexing, because the kinds have a gap: there is no 8, so kind 9
// stands at index 8.
std::string_view tipText(const Texts& t, int kind) {
    for (const TipText& tip : t.tips)
        if (tip.kind == kind) return tip.text;
    // An unknown kind thus looks the same as a composed tip (2, 6 or 7): both give an empty text.
    return {};
}

} // namespace game
