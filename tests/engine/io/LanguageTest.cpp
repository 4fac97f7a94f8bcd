// The rule that chooses a run's language, and the language folder the search paths try first.
#include "engine/io/Language.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using mf::test::TempStore;

// The setting and the environment treat unknown languages differently. A setting of "fr" is passed
// over and LANG still decides, but LC_ALL=C ends the search even when LANG names English, and the
// first language in the list is the result.
TEST(LanguageChoice, OptionThenSettingThenTheFirstEnvironmentVariableSet) {
    const std::vector<std::string> languages = {"zh", "en"};
    struct Case {
        const char* option;
        const char* setting;
        std::map<std::string, std::string> environment;
        const char* expected;
    } cases[] = {
        {"", "", {}, "zh"},
        {"en", "zh", {{"LANG", "zh_CN.UTF-8"}}, "en"},
        {"zh", "en", {{"LANG", "en_US.UTF-8"}}, "zh"},
        {"", "en", {{"LANG", "zh_CN.UTF-8"}}, "en"},
        {"", "zh", {{"LANGUAGE", "en"}}, "zh"},
        {"", "fr", {{"LANG", "en_GB.UTF-8"}}, "en"}, // a setting the game has no table for is passed over
        {"", "", {{"LANG", "en_US.UTF-8"}}, "en"},
        {"", "", {{"LC_MESSAGES", "en_AU"}, {"LANG", "zh_TW"}}, "en"},
        {"", "", {{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, "zh"}, // the first one set decides
        {"", "", {{"LANGUAGE", "en:fr"}, {"LC_ALL", "zh_CN"}}, "en"},
        {"", "", {{"LANGUAGE", ""}, {"LC_ALL", "en_US"}}, "en"}, // set but empty counts as not set
        {"", "", {{"LANG", "C"}}, "zh"},
        {"", "", {{"LANG", "POSIX"}}, "zh"},
        {"", "", {{"LANG", "C.UTF-8"}}, "zh"},
        {"", "", {{"LANG", "de_DE.UTF-8"}}, "zh"},
        {"", "", {{"LANG", "zh_CN.UTF-8"}}, "zh"},
    };
    for (const Case& c : cases) {
        // Answers as getenv does: null for a variable that is not set, an empty string for one set
        // to nothing. The table needs both, since they must lead to the same choice. The pointer
        // stays good because the case owns the map.
        auto environment = [&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string where = std::string("option '") + c.option + "', setting '" + c.setting + "'";
        for (auto& [k, v] : c.environment)
            where += ", " + k + "=" + v;
        EXPECT_EQ(mf::chooseLanguage(languages, c.option, c.setting, environment), c.expected) << where;
    }
}

class LanguageFolder : public EngineFixture {
  protected:
    void SetUp() override {
        // The language list outlives a single test, so it is saved here and put back in TearDown.
        saved = mf::gameLanguages();
        mf::setGameLanguages({{"zh", "标题"}, {"en", "Title"}});
        root = store().dir() / "assets";
        // Three kinds of picture: with an English variant, without one, and both again under csb/,
        // which is reached through a search path. Each file holds its own name as content.
        for (const char* f : {"box/bg.png", "lang/en/box/bg.png", "box/plain.png", "csb/atlas.png",
                              "lang/en/csb/atlas.png", "csb/only.png"}) {
            fs::create_directories((root / f).parent_path());
            TempStore::writeBytes((root / f).string(), f);
        }
        restartEngine(); // the search paths start in the first language
        auto& files = mf::FileUtils::getInstance();
        files.setAssetsRoot(root.string());
        // Lets a bare "atlas.png" be found as "csb/atlas.png", so the test can check that the
        // language folder is tried for search paths too.
        files.addSearchPath("csb/");
    }
    void TearDown() override { mf::setGameLanguages(saved); }
    std::string found(const std::string& name) const {
        std::string full = mf::FileUtils::getInstance().fullPathForFilename(name);
        return full.empty() ? "<none>" : fs::relative(full, root).string();
    }
    std::vector<mf::GameLanguage> saved;
    fs::path root;
};

TEST_F(LanguageFolder, ALanguageOtherThanTheFirstFindsItsOwnPicturesFirst) {
    EXPECT_EQ(mf::language(), "zh");
    struct Case {
        const char* name;
        const char* chinese;
        const char* english;
    } cases[] = {
        {"box/bg.png", "box/bg.png", "lang/en/box/bg.png"},
        {"box/plain.png", "box/plain.png", "box/plain.png"}, // no variant: the shared picture serves
        {"atlas.png", "csb/atlas.png", "lang/en/csb/atlas.png"},
        {"only.png", "csb/only.png", "csb/only.png"},
        {"missing.png", "<none>", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(c.name), c.chinese) << c.name;
    // The same names were just looked up in Chinese. An answer remembered from then would be wrong
    // now, so changing the language must not let it through.
    mf::setLanguage("en");
    EXPECT_EQ(mf::language(), "en");
    for (const Case& c : cases)
        EXPECT_EQ(found(c.name), c.english) << c.name;
    mf::setLanguage("zh"); // the first language has no folder of its own
    for (const Case& c : cases)
        EXPECT_EQ(found(c.name), c.chinese) << c.name;
}

TEST_F(LanguageFolder, FilesThatArriveLaterAreFoundOnceTheAnswersAreForgotten) {
    mf::setLanguage("en");
    // These two lookups matter for what follows: they make the engine remember one miss and one
    // shared picture before the new files arrive.
    EXPECT_EQ(found("late.png"), "<none>");
    EXPECT_EQ(found("box/plain.png"), "box/plain.png");
    // The browser writes the rest of its assets while the game runs: a picture, and a language's own
    // variant of one the first language's served until then.
    TempStore::writeBytes((root / "late.png").string(), "late");
    fs::create_directories(root / "lang/en/box");
    TempStore::writeBytes((root / "lang/en/box/plain.png").string(), "plain, in English");
    // The file exists by now, but the remembered miss still stands until forgetAnswers is called.
    EXPECT_EQ(found("late.png"), "<none>");
    mf::FileUtils::getInstance().forgetAnswers();
    EXPECT_EQ(found("late.png"), "late.png");
    EXPECT_EQ(found("box/plain.png"), "lang/en/box/plain.png");
}

TEST_F(LanguageFolder, AFreshEngineShowsTheFirstLanguageAgain) {
    mf::setLanguage("en");
    restartEngine();
    // The assets root is given again after the restart. The csb/ search path is not needed, as
    // "box/bg.png" lies directly under the root.
    mf::FileUtils::getInstance().setAssetsRoot(root.string());
    EXPECT_EQ(mf::language(), "zh");
    EXPECT_EQ(found("box/bg.png"), "box/bg.png");
}

} // namespace
