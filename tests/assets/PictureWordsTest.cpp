// The words drawn into pictures: every picture with words has an English variant that holds no Chinese,
// and in each language every word stays inside its box and frame, readable, and clear of the picture's
// other words and marks.
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using mf::test::hasCjk;
using mf::test::pictureWords;

constexpr double kSlack = 1;     // anti-aliasing may reach a pixel past the ink's bounds
constexpr double kMinFit = 0.78; // words shrunk further than this are too small to read from a sofa
// Letters smaller than this (in design pixels, 24 on a 1080p screen) are too small to read from a sofa.
constexpr double kMinLetters = 16;

TEST(PictureWords, EveryPictureWithWordsHasAnEnglishVariantWithoutChinese) {
    const auto& words = pictureWords();
    ASSERT_TRUE(words.contains("zh") && words.contains("en")) << "no record at " << MOATFALL_PICTURE_WORDS;
    for (auto& [name, zh] : words["zh"].items()) {
        if (zh["words"].empty()) continue; // a picture with only slots for the game's labels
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

// A rectangle of the record, [x0, y0, x1, y1].
bool inside(const nlohmann::json& inner, const nlohmann::json& outer) {
    return inner[0].get<double>() >= outer[0].get<double>() - kSlack &&
           inner[1].get<double>() >= outer[1].get<double>() - kSlack &&
           inner[2].get<double>() <= outer[2].get<double>() + kSlack &&
           inner[3].get<double>() <= outer[3].get<double>() + kSlack;
}
bool apart(const nlohmann::json& a, const nlohmann::json& b) {
    return a[2].get<double>() <= b[0].get<double>() || b[2].get<double>() <= a[0].get<double>() ||
           a[3].get<double>() <= b[1].get<double>() || b[3].get<double>() <= a[1].get<double>();
}

class PictureWordsOf : public ::testing::TestWithParam<const char*> {};

// Every word stays inside the picture, its box and the inner edge of the frame it sits on, is drawn big
// enough to read from a sofa, and keeps clear of the other words and of the marks beside it.
TEST_P(PictureWordsOf, WordsFitTheirBoxesAndFramesAndStayApart) {
    const auto& language = pictureWords()[GetParam()];
    ASSERT_FALSE(language.empty());
    for (auto& [name, picture] : language.items()) {
        const double width = picture["size"][0], height = picture["size"][1];
        const nlohmann::json whole = {0, 0, width, height};
        const auto& list = picture["words"];
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& w = list[i];
            const std::string what = name + ": \"" + w["text"].get<std::string>() + "\"";
            const auto& ink = w["ink"];
            EXPECT_TRUE(inside(ink, whole)) << what << " leaves the picture: ink " << ink;
            EXPECT_GE(w["fit"].get<double>(), kMinFit) << what << " is shrunk too far to fit";
            EXPECT_GE(w["letters"].get<double>(), kMinLetters) << what << " is too small to read from a sofa";
            if (w.contains("box")) {
                EXPECT_TRUE(inside(ink, w["box"]))
                    << what << " overflows its box: ink " << ink << ", box " << w["box"];
            }
            if (w.contains("frame")) {
                EXPECT_TRUE(inside(ink, w["frame"]))
                    << what << " runs onto its frame: ink " << ink << ", inside the frame " << w["frame"];
                if (w.contains("box")) {
                    EXPECT_TRUE(inside(w["box"], w["frame"]))
                        << what << ": its box " << w["box"] << " reaches past its frame " << w["frame"];
                }
            }
            for (size_t j = i + 1; j < list.size(); ++j)
                EXPECT_TRUE(apart(ink, list[j]["ink"]))
                    << what << " overlaps \"" << list[j]["text"].get<std::string>() << "\"";
            for (const auto& mark : picture["marks"])
                EXPECT_TRUE(apart(ink, mark)) << what << " at " << ink << " lies on the drawing at " << mark;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PictureWordsOf, ::testing::Values("zh", "en"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
