// The text tables: the Chinese one is made of the screens' own texts, the English one has every key
// filled where the Chinese one is, and holds no Chinese.
#include "data/Texts.h"
#include "battle/PersonTable.h"
#include "data/BoxTexts.h"
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::Texts;

// Every text of a table with the name of its key.
std::vector<std::pair<std::string, std::string_view>> everyText(const Texts& t) {
    // The views own no text, so what they point at must outlive the list. The fixed order here
    // lets two lists be compared index by index.
    std::vector<std::pair<std::string, std::string_view>> all = {
        {"windowTitle", t.windowTitle},
        {"wordDiamond", t.wordDiamond},
        {"wordCost", t.wordCost},
        {"wordAsk", t.wordAsk},
        {"wordUnlock", t.wordUnlock},
        {"unitDiamond", t.unitDiamond},
        {"exitGame", t.exitGame},
        {"restart", t.restart},
        {"bought", t.bought},
        {"buildFirstHead", t.buildFirstHead},
        {"buildFirstTail", t.buildFirstTail},
        {"gotDiamondsHead", t.gotDiamondsHead},
        {"gotDiamondsTail", t.gotDiamondsTail},
        {"giftHead", t.giftHead},
        {"giftTail", t.giftTail},
        {"reviveHead", t.reviveHead},
        {"reviveTail", t.reviveTail},
    };
    // A tip's key holds its kind, not its position, so a table with other kinds or another order
    // shows up as differing keys.
    for (const auto& tip : t.tips)
        all.push_back({"tip " + std::to_string(tip.kind), tip.text});
    for (size_t i = 0; i < t.successTexts.size(); ++i)
        all.push_back({"success " + std::to_string(i), t.successTexts[i]});
    for (size_t i = 0; i < t.tankNames.size(); ++i)
        all.push_back({"tank " + std::to_string(i), t.tankNames[i]});
    for (size_t i = 0; i < t.propNames.size(); ++i)
        all.push_back({"prop " + std::to_string(i), t.propNames[i]});
    for (size_t i = 0; i < t.defenderLines.size(); ++i)
        all.push_back({"defender " + std::to_string(i), t.defenderLines[i]});
    return all;
}

TEST(Texts, TheChineseTableIsTheScreensOwnTexts) {
    const Texts& zh = game::textsFor("zh");
    // Addresses are compared, not contents: the lookup must hand back the very table that stands
    // first in the list, and the fallback below must be that same object.
    EXPECT_EQ(&zh, game::textTables().front());
    EXPECT_EQ(&game::textsFor("xx"), &zh); // any other code shows the first language
    EXPECT_EQ(zh.exitGame, game::kExitGameText);
    EXPECT_EQ(zh.wordDiamond, game::kWordDiamond);
    // The screens' constants set the length of this loop and the two after it, so entries the
    // table has beyond them are not looked at.
    for (size_t i = 0; i < game::kTips.size(); ++i) {
        EXPECT_EQ(zh.tips[i].kind, game::kTips[i].kind);
        EXPECT_EQ(zh.tips[i].text, game::kTips[i].text);
    }
    for (int k = 0; k < game::kTankTypes; ++k)
        EXPECT_EQ(zh.tankNames[k], game::kTankNames[k]);
    for (int k = 0; k < game::kPersonCount; ++k)
        EXPECT_EQ(zh.defenderLines[k], game::kPersons[k].line);
}

TEST(Texts, EveryLanguageFillsTheKeysTheChineseFillsAndEnglishHoldsNoChinese) {
    // The Chinese table is the measure and also takes part in the loop, where it is compared with
    // itself.
    const auto zh = everyText(game::textsFor("zh"));
    for (const Texts* t : game::textTables()) {
        const auto texts = everyText(*t);
        // This has to stop the test, because the loop below reads zh with the same index.
        ASSERT_EQ(texts.size(), zh.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].first, zh[i].first) << t->code; // tips by the same kinds, in the same order
            // Emptiness must agree both ways: a missing translation fails, and so does a text
            // filled in where the Chinese one is empty.
            EXPECT_EQ(texts[i].second.empty(), zh[i].second.empty()) << t->code << " " << texts[i].first;
            if (t->code == "en") {
                EXPECT_FALSE(mf::test::hasCjk(std::string(texts[i].second))) << texts[i].first;
            }
        }
    }
}

} // namespace
