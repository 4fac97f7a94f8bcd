// The language a run of the game shows: --lang, then language= in the settings file, then the locale of
// the environment; and a --lang the game has no table for is refused.
#include "BinaryRun.h"

#include <fstream>

namespace {

using mf::test::BinaryRun;

class ChosenLanguage : public BinaryRun {
  protected:
    // The exit box's text after Back on the main menu, in a run with this environment and options.
    std::string exitBoxText(const std::string& environment, const std::string& settings,
                            const std::string& options) {
        std::filesystem::create_directories(dir / "config/moatfall");
        std::ofstream(dir / "config/moatfall/settings.ini") << settings;
        auto r = runCommand("env XDG_CONFIG_HOME=" + path("config") + " " + environment + " " + headless() +
                            " --store " + path("s.db") + " " + options +
                            " --key 30:back --dump 40:" + path("d.json"));
        if (r.status != 0) return "<exit " + std::to_string(r.status) + ": " + r.output + ">";
        const nlohmann::json dump = json("d.json");
        for (auto& layer : dump["scene"]["children"])
            if (auto* box = mf::test::findChild(layer, "ExitBox"))
                for (auto& c : (*box)["children"])
                    if (c.contains("text")) return c["text"];
        return "<no exit box>";
    }
};

TEST_F(ChosenLanguage, OptionThenSettingThenLocale) {
    const std::string chinese = "退出游戏?", english = "Quit the game?";
    struct Case {
        const char* environment;
        const char* settings;
        const char* options;
        const std::string& expected;
    } cases[] = {
        {"", "", "", chinese},
        {"LANG=en_US.UTF-8", "", "", english},
        {"LANG=C", "", "", chinese},
        {"LC_ALL=POSIX LANG=en_US.UTF-8", "", "", chinese},
        {"LANG=zh_CN.UTF-8", "language = en\n", "", english},
        {"LANG=en_US.UTF-8", "language = zh\n", "", chinese},
        {"LANG=en_US.UTF-8", "language = fr\n", "", english}, // a bad line is passed over
        {"LANG=en_US.UTF-8", "language = en\n", "--lang zh", chinese},
        {"", "", "--lang en", english},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exitBoxText(c.environment, c.settings, c.options), c.expected)
            << c.environment << " / " << c.settings << " / " << c.options;
}

TEST_F(ChosenLanguage, ALanguageWithoutTablesIsRefusedByName) {
    auto r = run("--lang fr --frames 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("option --lang: 'fr' is not a language of the game (zh, en)"), std::string::npos)
        << r.output;
}

TEST_F(ChosenLanguage, NothingOfItGoesIntoTheProgressStore) {
    auto r = run("--lang en --store " + path("s.db") + " --dump 5:" + path("d.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json dump = json("d.json");
    for (auto& [key, value] : dump["store"].items())
        EXPECT_EQ(key.find("ang"), std::string::npos) << key;
}

} // namespace
