// The text tables: every language fills every key, English holds no Chinese, the numbered families
// reach their own entries and nothing past them.
#include "data/Texts.h"
#include "engine/io/Log.h"
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::Text;

// Checks the text tables for completeness and the numbered families for their bounds. The
// languages come as a list with Chinese first, and textTable() picks one by code or falls back to
// that first one. A family function such as tankName() turns a number into a key, which is then
// looked up in a table; a number outside the family becomes Text::Count, one past the last key.
TEST(Texts, EveryLanguageFillsEveryKeyAndEnglishHoldsNoChinese) {
    EXPECT_EQ(game::languages().front().code, "zh");
    EXPECT_EQ(&game::textTable("xx"), &game::languages().front().table); // any other code: the first
    for (const game::Language& l : game::languages()) {
        // Must hold before the loop, which indexes the table up to kTextCount.
        ASSERT_EQ(l.table.size(), game::kTextCount) << l.code;
        for (size_t k = 0; k < game::kTextCount; ++k) {
            EXPECT_FALSE(l.table.text(k).empty()) << l.code << " key " << k;
            if (l.code == "en") {
                EXPECT_FALSE(mf::test::hasCjk(std::string(l.table.text(k)))) << "key " << k;
            }
        }
    }
}

TEST(Texts, NumberedFamiliesReachTheirOwnEntriesAndNothingPastThem) {
    const mf::TextTable& zh = game::textTable("zh");
    struct Case {
        Text key;
        const char* text;
    };
    for (const Case& c :
         {Case{game::tankName(0), "叉叉"}, Case{game::tankName(5), "朱迪"},
          Case{game::propName(1), "火烧全城"}, Case{game::propName(2), "燃烧战士"},
          Case{game::buyOffer(1), "火烧全城"}, Case{game::buyOffer(2), "燃烧战士"},
          Case{game::defenderLine(0), "你们先走，我垫后!"}, Case{game::defenderLine(2), "父皇，僵尸来了!"}}) {
        EXPECT_EQ(zh.text(static_cast<size_t>(c.key)), c.text);
    }
    // Tank names and defender lines count from 0, props and buy offers from 1, so 0 is outside for
    // the latter two.
    for (Text outside : {game::tankName(-1), game::tankName(6), game::propName(0), game::propName(3),
                         game::buyOffer(0), game::buyOffer(3), game::defenderLine(3)}) {
        EXPECT_EQ(outside, Text::Count);
        std::vector<std::string> log;
        mf::setLogSink([&](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(zh[static_cast<size_t>(outside)].empty());
        // Removed before the round ends, because the sink refers to the local log.
        mf::setLogSink({});
        EXPECT_EQ(log.size(), 1u);
    }
}

} // namespace
