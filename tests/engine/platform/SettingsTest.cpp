// The settings file: what it takes, that a bad line costs only itself, and that options win over it.
#include "engine/platform/Settings.h"
#include "engine/core/EngineState.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/RunOptions.h"
#include "tests/TempDir.h"
#include "tests/engine/io/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace mf;

namespace {

// The third setting ends in a carriage return and line feed, so a reader that kept the carriage
// return would fail to take 4 as a number.
TEST(Settings, ReadsEveryKeyWithCommentsAndSpaces) {
    Settings s;
    test::LogCapture log;
    readSettingsText("# the player's choices\n"
                     "music_volume=35\n"
                     "  effects_volume = 0   # quiet at night\n"
                     "\n"
                     "overscan = 4\r\n"
                     "fullscreen = true\n",
                     "settings.ini", s);
    // The streamed front() is evaluated only when the check fails, which is when there is a line
    // to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_EQ(s.musicVolume, 35);
    EXPECT_EQ(s.effectsVolume, 0);
    EXPECT_EQ(s.overscan, 4);
    EXPECT_TRUE(s.fullscreen);
}

// The line under test sits between two good ones. A reader that stopped at the fault would miss
// music_volume = 20, and one that reset its settings would lose overscan = 3.
TEST(Settings, ABadOrUnknownLineIsOneLogLineAndTheRestApplies) {
    struct Case {
        const char* line;
        const char* mentioned;
    } cases[] = {
        {"music_volume = 101", "music_volume takes 0 to 100, got '101'"},
        {"music_volume = -1", "'-1'"},
        {"effects_volume = loud", "'loud'"},
        {"effects_volume =", "got ''"},
        {"overscan = 11", "overscan takes 0 to 10"},
        {"fullscreen = yes", "fullscreen takes true or false, got 'yes'"},
        {"volume = 3", "unknown key 'volume'"},
        {"just words", "expected 'key = value'"},
        {"= 5", "unknown key ''"},
    };
    for (auto& c : cases) {
        Settings s;
        test::LogCapture log;
        readSettingsText(std::string("overscan = 3\n") + c.line + "\nmusic_volume = 20\n", "my.ini", s);
        // Exactly one line is required, and asserting it also guards the lines()[0] reads below.
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_NE(log.lines()[0].find("settings: my.ini:2: "), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.mentioned), std::string::npos) << log.lines()[0];
        // For the case overscan = 11 this also shows that a refused value leaves the earlier 3
        // alone, neither clamped to 10 nor put back to the default.
        EXPECT_EQ(s.overscan, 3) << c.line;
        EXPECT_EQ(s.musicVolume, 20) << c.line;
    }
}

// Walks the table of keys itself, so a newly added key is checked without editing this test. Its
// parser must return false for text that is no value.
TEST(Settings, EveryKeyIsDocumentedAndTakesItsOwnDescription) {
    for (auto& k : settingKeys()) {
        EXPECT_FALSE(k.help.empty()) << k.name;
        Settings s;
        EXPECT_FALSE(k.parse("not a value", s)) << k.name;
    }
}

struct SettingsFile : ::testing::Test {
    mf::test::TempDir tmp{"moatfall-settings"};
    // Declared after tmp because members are initialised in declaration order, and this one is
    // taken from it.
    const std::filesystem::path& dir = tmp.path();
    // Replaces the file's whole content on each call. The temporary stream is closed before the
    // path is returned, so the reader finds the text on disk.
    std::string write(const std::string& text) {
        std::string path = (dir / "settings.ini").string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(SettingsFile, OptionsOnTheCommandLineWinOverTheFile) {
    RunOptions o;
    o.settingsFile = write("music_volume = 10\neffects_volume = 20\noverscan = 2\nfullscreen = true\n");
    Settings fromFile = runSettings(o);
    EXPECT_EQ(fromFile.musicVolume, 10);
    EXPECT_EQ(fromFile.effectsVolume, 20);
    EXPECT_EQ(fromFile.overscan, 2);
    EXPECT_TRUE(fromFile.fullscreen);
    o.musicVolume = 90;
    // Zero is a real choice, not a sign that the option is absent: it must win over the file's 20
    // here, and over its 2 for overscan.
    o.effectsVolume = 0;
    o.overscan = 0;
    Settings overridden = runSettings(o);
    EXPECT_EQ(overridden.musicVolume, 90);
    EXPECT_EQ(overridden.effectsVolume, 0);
    EXPECT_EQ(overridden.overscan, 0);
}

TEST_F(SettingsFile, AMissingFileKeepsTheDefaultsSilentlyAndAFolderIsOneLine) {
    Settings defaults;
    RunOptions o;
    o.settingsFile = (dir / "none.ini").string();
    {
        // The inner block ends this capture before the folder case starts its own, so the single
        // line counted there comes from the folder alone.
        test::LogCapture log;
        Settings s = runSettings(o);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(s.musicVolume, defaults.musicVolume);
        EXPECT_EQ(s.effectsVolume, defaults.effectsVolume);
    }
    o.settingsFile = dir.string();
    test::LogCapture log;
    Settings s = runSettings(o);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot be read (is a folder"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(s.overscan, defaults.overscan);
}

// Changes the process-wide game info and environment, so the old values are saved first and put
// back at the end for tests that run later.
TEST(Settings, TheFileLivesInTheConfigurationFolder) {
    const GameInfo before = gameInfo();
    setGameInfo({"somegame", "Some game", {1280, 720}});
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because a later setenv or unsetenv may invalidate the pointer getenv
    // returned.
    const std::string keep = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(defaultSettingsPath(), "/cfg/somegame/settings.ini");
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string keepHome = home ? home : "";
    // A HOME that is unset or not absolute would not be used for the path, so this check is
    // skipped on such a machine.
    if (home && *home == '/') {
        EXPECT_EQ(defaultSettingsPath(), keepHome + "/.config/somegame/settings.ini");
    }
    // Without a usable HOME the password database's home serves, never the working folder.
    const std::string passwdHome = currentDataFolderPlaces().passwdHome;
    for (const char* bad : {"", "relative/home"}) {
        SCOPED_TRACE(std::string("HOME='") + bad + "'");
        setenv("HOME", bad, 1);
        const std::string path = defaultSettingsPath();
        // The result depends on the machine's password database: with an absolute home there the
        // path is built from it, otherwise it must be empty.
        if (!passwdHome.empty() && passwdHome[0] == '/')
            EXPECT_EQ(path, passwdHome + "/.config/somegame/settings.ini");
        else
            EXPECT_EQ(path, "");
    }
    if (home) setenv("HOME", keepHome.c_str(), 1);
    if (oldXdg) setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    setGameInfo(before);
}

} // namespace
