// The scripted player through the real game from a fresh store: menus, factory, pass selection,
// recommend screen and battles won one after another, with the bookkeeping checked every frame; and
// the same play killed at random frames.
#include "tools/player/Player.h"
#include "tests/engine/io/TempStore.h"
#include "tools/player/KillTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Player, WinsTheFirstPassesFromAFreshStoreWithEveryDiamondAccountedFor) {
    mf::test::TempStore store;
    whole::PlayerOptions o;
    o.store = store.file();
    o.assets = MOATFALL_TEST_ASSETS;
    o.lastPass = 3;
    whole::PlayerReport r = whole::runPlayer(o);
    std::string faults;
    for (auto& [what, f] : r.faults)
        faults += what + "\n";
    EXPECT_TRUE(r.faults.empty()) << faults;
    ASSERT_TRUE(r.wonAll) << r.stuck;
    ASSERT_EQ(r.battles.size(), 3u);
    for (int pass = 1; pass <= 3; ++pass) {
        const whole::BattleRecord& b = r.battles[static_cast<size_t>(pass - 1)];
        EXPECT_EQ(b.pass, pass);
        EXPECT_TRUE(b.won);
        EXPECT_GT(b.diamondsAfter, b.diamondsBefore)
            << "kills and the victory gift pay more than the tanks cost";
    }
    EXPECT_GT(r.causes["victory gift"], 2);
    EXPECT_GT(r.causes["tank unlocked"], 0);
}

TEST(KillTest, EveryRestartOpensAndNothingShownIsLostUnlessTheStoreCannotBeWritten) {
    struct Case {
        const char* what;
        bool writable;
    } cases[] = {{"a store file", true}, {"a folder where the store file should be (memory only)", false}};
    for (auto& c : cases) {
        mf::test::TempStore store;
        whole::KillOptions o;
        o.store = store.file();
        if (!c.writable) std::filesystem::create_directory(o.store);
        o.assets = MOATFALL_TEST_ASSETS;
        o.runs = 4;
        o.maxKillFrame = 2500; // into the first battle
        whole::KillReport r = whole::runKillTest(o);
        EXPECT_EQ(r.opened, 4) << c.what;
        if (c.writable) {
            EXPECT_EQ(r.lost, 0) << c.what << ": " << r.text();
            EXPECT_TRUE(r.firstLoss.empty()) << c.what << ": " << r.text();
        } else {
            EXPECT_GT(r.lost, 0) << c.what << ": the check must see progress that never reached the disk";
        }
    }
}

} // namespace
