// The daily gift as a player meets it: the real binary started on given days ("--now") on one store,
// the main menu's counter read from the dump.
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class DailyGift : public ::testing::Test {
  protected:
    // Starts the game on that moment, sends the keys, and returns the dump of the last frame.
    nlohmann::json startOn(const std::string& now, const std::string& keys = "", int frames = 2) {
        std::string dump = (dir / "dump.json").string();
        std::string cmd = std::string(MOATFALL_BINARY) + " --headless --assets " + MOATFALL_TEST_ASSETS +
                          " --store " + (dir / "progress.db").string() + " --now \"" + now + "\" " + keys +
                          " --dump " + std::to_string(frames) + ":" + dump + " > " +
                          (dir / "out.txt").string() + " 2>&1";
        int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
        std::ifstream in(dump);
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
    static std::string diamondLabel(const nlohmann::json& doc, const std::string& screen) {
        for (auto& layer : doc["scene"]["children"])
            if (layer["name"] == screen)
                for (auto& c : layer["children"])
                    if (c["name"] == "DiamondLabel") return c["text"];
        return "<none>";
    }
    mf::test::TempDir tmp{"moatfall-gift"};
    const fs::path& dir = tmp.path();
};

TEST_F(DailyGift, OncePerDayOfTheMonthOnTheSameStore) {
    struct Start {
        const char* now;
        int diamonds;
    } starts[] = {
        {"2026-12-23 10:00", 1150}, // first start: 1000 + 150
        {"2026-12-23 23:59", 1150}, // same day
        {"2026-12-24 00:01", 1300}, // next day
        {"2027-01-24 09:00", 1300}, // same day of a later month gives nothing
        {"2027-01-25 09:00", 1450},
    };
    for (auto& s : starts) {
        auto doc = startOn(s.now);
        ASSERT_TRUE(doc.is_object()) << s.now;
        EXPECT_EQ(doc["store"]["DiamondAmount"], s.diamonds) << s.now;
        EXPECT_EQ(diamondLabel(doc, "MainLayer"), std::to_string(s.diamonds)) << s.now;
    }
}

TEST_F(DailyGift, TheFactoryShowsTheGiftAndSpendsFromIt) {
    // OK to the factory, Right to tank 1, OK on its unlock box and OK on the confirm button.
    auto doc = startOn("2026-12-23 10:00", "--key 2:enter --key 3:right --key 4:enter --key 5:enter", 6);
    EXPECT_EQ(doc["store"]["DiamondAmount"], 1000);
    EXPECT_EQ(doc["store"]["TankState-1"], true);
    EXPECT_EQ(diamondLabel(doc, "FactoryLayer"), "1000");
}

} // namespace
