// A short monkey run over the whole game finds no fault and reaches the screens; its last session
// replays with the game binary to the same store.
#include "tools/player/Monkey.h"
#include "tests/engine/io/TempStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Runs the monkey with fixed seeds on fresh stores and checks its report for faults, probes and
// screens reached. The second test keeps its sessions' files, replays the last session through the
// game binary and compares the two stores. Both are read as sorted key and value maps, so row
// order in the files plays no part; a store that cannot be opened or queried gives an empty map.
std::map<std::string, long long> storeRows(const std::string& file) {
    std::map<std::string, long long> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
        sqlite3_finalize(st);
    }
    // A handle needs closing even when the open failed, so this stands outside the check.
    sqlite3_close(db);
    return rows;
}

whole::MonkeyOptions options(const mf::test::TempStore& store, uint64_t seed, uint64_t frames) {
    whole::MonkeyOptions o;
    o.store = store.file();
    o.assets = MOATFALL_TEST_ASSETS;
    o.seed = seed;
    o.frames = frames;
    return o;
}

TEST(Monkey, ShortRunsFromAFreshStoreFindNoFaultAndReachEveryScreen) {
    std::map<std::string, long> screens;
    for (uint64_t seed : {1u, 3u}) {
        mf::test::TempStore store;
        whole::MonkeyReport r = whole::runMonkey(options(store, seed, 8000));
        EXPECT_EQ(r.frames, 8000u);
        EXPECT_TRUE(r.faults.empty()) << whole::formatReport(r);
        EXPECT_GT(r.probes, 0u);
        // Visits are summed over both seeds, so one seed is enough to reach a screen. The name is
        // cut at its first slash: "factory/UpLevelBox" counts as "factory", and a name without one
        // stays whole.
        for (auto& [s, n] : r.screens)
            screens[s.substr(0, s.find('/'))] += n;
    }
    for (const char* s : {"main-menu", "factory", "pass-selection", "recommend", "battle"})
        EXPECT_GT(screens[s], 0) << s << " was never reached: the runs test less than they claim";
}

TEST(Monkey, ItsLastSessionReplaysWithTheBinaryToTheStoreItLeft) {
    mf::test::TempStore store;
    whole::MonkeyOptions o = options(store, 3, 6000);
    o.findings = (store.dir() / "findings").string();
    o.keepEverySession = true;
    whole::MonkeyReport r = whole::runMonkey(o);
    ASSERT_TRUE(r.faults.empty()) << whole::formatReport(r);
    auto last = std::filesystem::path(o.findings) / ("session-" + std::to_string(r.sessions));
    std::string cmd = (last / "replay.sh").string() + " " + MOATFALL_BINARY + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto replayed = storeRows((last / "replay.db").string());
    // Two unreadable stores would compare equal as empty maps, so the replayed one must have rows.
    EXPECT_FALSE(replayed.empty());
    EXPECT_EQ(replayed, storeRows(store.file()));
}

} // namespace
