// The words drawn into pictures: every picture with words has an English variant that holds no Chinese,
// and every English word stays inside its box, readable, and clear of the picture's other words.
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using mf::test::hasCjk;
using mf::test::pictureWords;

constexpr double kSlack = 1;     // anti-aliasing may reach a pixel past the ink's bounds
constexpr double kMinFit = 0.78; // words shrunk further than this are too small to read from a sofa

TEST(PictureWords, EveryPictureWithWordsHasAnEnglishVariantWithoutChinese) {
    const auto& words = pictureWords();
    ASSERT_TRUE(words.contains("zh") && words.contains("en")) << "no record at " << MOATFALL_PICTURE_WORDS;
    for (auto& [name, zh] : words["zh"].items()) {
        ASSERT_TRUE(words["en"].contains(name)) << name << " has words but no English drawing";
        const auto& en = words["en"][name];
        for (auto& w : en["words"])
            EXPECT_FALSE(hasCjk(w["text"])) << name << ": " << w["text"];
        // A variant drawn the same as the Chinese picture is not written; any other is, beside it.
        const bool written =
            std::filesystem::is_regular_file(std::filesystem::path(MOATFALL_TEST_ASSETS) / "lang/en" / name);
        EXPECT_EQ(written, !en["shared"].get<bool>()) << name;
        if (en["shared"]) {
            for (auto& w : zh["words"])
                EXPECT_FALSE(hasCjk(w["text"])) << name << " shares a Chinese word: " << w["text"];
        }
    }
}

TEST(PictureWords, EnglishWordsFitTheirBoxesAndStayApart) {
    const auto& en = pictureWords()["en"];
    ASSERT_FALSE(en.empty());
    for (auto& [name, picture] : en.items()) {
        const double width = picture["size"][0], height = picture["size"][1];
        const auto& list = picture["words"];
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& w = list[i];
            const std::string what = name + ": \"" + w["text"].get<std::string>() + "\"";
            const auto& ink = w["ink"];
            EXPECT_GE(ink[0].get<double>(), -kSlack) << what << " leaves the picture";
            EXPECT_GE(ink[1].get<double>(), -kSlack) << what << " leaves the picture";
            EXPECT_LE(ink[2].get<double>(), width + kSlack) << what << " leaves the picture";
            EXPECT_LE(ink[3].get<double>(), height + kSlack) << what << " leaves the picture";
            EXPECT_GE(w["fit"].get<double>(), kMinFit) << what << " is shrunk too far to fit";
            if (w.contains("box")) {
                const auto& box = w["box"];
                EXPECT_TRUE(ink[0].get<double>() >= box[0].get<double>() - kSlack &&
                            ink[1].get<double>() >= box[1].get<double>() - kSlack &&
                            ink[2].get<double>() <= box[2].get<double>() + kSlack &&
                            ink[3].get<double>() <= box[3].get<double>() + kSlack)
                    << what << " overflows its box: ink " << ink << ", box " << box;
            }
            for (size_t j = i + 1; j < list.size(); ++j) {
                const auto& o = list[j]["ink"];
                const bool apart = ink[2].get<double>() <= o[0].get<double>() ||
                                   o[2].get<double>() <= ink[0].get<double>() ||
                                   ink[3].get<double>() <= o[1].get<double>() ||
                                   o[3].get<double>() <= ink[1].get<double>();
                EXPECT_TRUE(apart) << what << " overlaps \"" << list[j]["text"].get<std::string>() << "\"";
            }
        }
    }
}

} // namespace
