// The progress store through the real binary when the disk is full, the file read-only or another
// user's, when the process is killed between writes, and when stored numbers are out of range.
#include "tests/app/BinaryRun.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using mf::test::findChild;
using mf::test::Outcome;

// Reads one integer of a store file directly, as a second program would.
std::optional<long long> storedInt(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<long long> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT value FROM kv WHERE key = '" + key + "'";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool shell(const std::string& cmd) {
    return std::system((cmd + " > /dev/null 2>&1").c_str()) == 0;
}

class StoreFaults : public mf::test::BinaryRun {
  public:
    void TearDown() override {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            shell("umount -l '" + *it + "'");
        BinaryRun::TearDown();
    }
    // A small file system of its own at `name` (root only); false when the environment cannot mount.
    bool mountTmpfs(const std::string& name, const std::string& size) {
        fs::create_directories(path(name));
        if (geteuid() != 0 || !shell("mount -t tmpfs -o size=" + size + " tmpfs '" + path(name) + "'"))
            return false;
        mounts.push_back(path(name));
        return true;
    }
    // A store of a finished first run on day 5 with 4321 diamonds, written where space is plenty.
    std::string makeStore() {
        std::string file = path("made.db");
        Outcome r =
            run("--frames 2 --store " + file + " --now \"2026-12-05 10:00\" --set DiamondAmount=4171");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(storedInt(file, "DiamondAmount"), 4321);
        return file;
    }
    static std::vector<std::string> namesIn(const fs::path& d) {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> mounts;
};

TEST_F(StoreFaults, AStoreThatCannotBeWrittenIsPlayedFromMemoryAndLeftAsItWas) {
    struct Condition {
        const char* name;
        // Puts the store at `file` under the condition; the command that runs the game; false to skip.
        std::function<bool(StoreFaults&, const std::string& made, std::string& file, std::string& runAs)>
            make;
    } conditions[] = {
        {"disk full",
         [](StoreFaults& t, const std::string& made, std::string& file, std::string&) {
             if (!t.mountTmpfs("full", "256k")) return false;
             file = t.path("full/moatfall.db");
             fs::copy_file(made, file);
             std::ofstream filler(t.path("full/filler"), std::ios::binary);
             std::string block(4096, 'f');
             while (filler.write(block.data(), block.size()))
                 filler.flush();
             return true;
         }},
        {"read-only file system",
         [](StoreFaults& t, const std::string& made, std::string& file, std::string&) {
             if (!t.mountTmpfs("ro", "1m")) return false;
             file = t.path("ro/moatfall.db");
             fs::copy_file(made, file);
             return shell("mount -o remount,ro '" + t.path("ro") + "'");
         }},
        {"read-only file (modes)",
         [](StoreFaults& t, const std::string& made, std::string& file, std::string&) {
             if (geteuid() == 0) return false; // root ignores file modes; the mounts above cover it
             fs::create_directories(t.path("modes"));
             file = t.path("modes/moatfall.db");
             fs::copy_file(made, file);
             fs::permissions(file, fs::perms::owner_read);
             fs::permissions(t.path("modes"), fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         }},
        {"another user owns it",
         [](StoreFaults& t, const std::string& made, std::string& file, std::string& runAs) {
             // Root's file in root's folder, the game run as nobody.
             if (geteuid() != 0 || !shell("command -v setpriv")) return false;
             fs::create_directories(t.path("owned"));
             file = t.path("owned/moatfall.db");
             fs::copy_file(made, file);
             fs::permissions(t.dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
             fs::create_directories(t.path("out"));
             fs::permissions(t.path("out"), fs::perms::all);
             runAs = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
             return true;
         }},
    };
    std::string made = makeStore();
    int tried = 0;
    for (auto& c : conditions) {
        SCOPED_TRACE(c.name);
        std::string file, runAs;
        if (!c.make(*this, made, file, runAs)) continue;
        ++tried;
        const std::string before = read(file);
        const auto namesBefore = namesIn(fs::path(file).parent_path());
        fs::create_directories(path("out"));
        std::string dump = path("out/") + c.name + ".json";
        Outcome r = runCommand(runAs + headless() + " --frames 3 --store " + file +
                               " --now \"2026-12-06 10:00\" --dump 3:'" + dump + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        // Played on the stored values: the day's gift on top of the 4321 diamonds, in memory.
        auto doc = json("out/" + std::string(c.name) + ".json");
        EXPECT_EQ(doc["store"]["DiamondAmount"], 4471);
        EXPECT_EQ(doc["store"]["NowDay"], 6);
        // One line naming the file, and the file exactly as it was, with nothing moved or left beside it.
        int lines = 0;
        for (size_t at = 0; (at = r.output.find(file, at)) != std::string::npos; at += file.size())
            ++lines;
        EXPECT_EQ(lines, 1) << r.output;
        EXPECT_TRUE(read(file) == before) << "the store file was changed";
        EXPECT_EQ(namesIn(fs::path(file).parent_path()), namesBefore);
    }
    if (tried == 0)
        GTEST_SKIP() << "this environment can neither mount nor drop privileges nor use file modes";
}

TEST_F(StoreFaults, TheDailyGiftAndItsDayAreWrittenTogetherWhereverAKillLands) {
    // The process is killed at each of its disk syncs in turn until a run completes: the gift is on
    // the disk with its day or not at all, so the next start gives it exactly once.
    if (!shell("command -v strace")) GTEST_SKIP() << "strace is not installed";
    std::string made = makeStore();
    bool completed = false;
    for (int n = 1; n <= 40 && !completed; ++n) {
        SCOPED_TRACE("killed at sync " + std::to_string(n));
        std::string file = path("k.db");
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file + suffix);
        fs::copy_file(made, file);
        // The leak checker stops the world with ptrace, which it cannot do under a tracer.
        Outcome r = runCommand("ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=fdatasync -e "
                               "inject=fdatasync:signal=KILL:when=" +
                               std::to_string(n) + " " + headless() + " --frames 3 --store " + file +
                               " --now \"2026-12-06 10:00\"");
        completed = r.status == 0;
        auto day = storedInt(file, "NowDay"), diamonds = storedInt(file, "DiamondAmount");
        ASSERT_TRUE(day && diamonds);
        EXPECT_TRUE((*day == 5 && *diamonds == 4321) || (*day == 6 && *diamonds == 4471))
            << "day " << *day << ", diamonds " << *diamonds;
    }
    EXPECT_TRUE(completed);
}

TEST_F(StoreFaults, OutOfRangeNumbersArePlayedInRangeAndNamedOnce) {
    struct Case {
        std::string set;
        int diamonds;      // after the day's gift
        int passLevel;     // as the pass selection plays it, or 0 when the main menu opens
        const char* named; // the key the one log line names
    } cases[] = {
        {"--set DiamondAmount=-40", 150, 0, "DiamondAmount"},
        {"--set DiamondAmount=2147483600", 2147483647, 0, nullptr}, // saturates: no wrap, no abort
        {"--set EnterStartSceneState=1 --set PassLevel=999", 1150, 20, "PassLevel"},
        {"--set EnterStartSceneState=1 --set PassLevel=-5", 1150, 1, "PassLevel"},
        {"--set EnterStartSceneState=1 --set PassLevel=7", 1150, 7, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.set);
        fs::remove(path("s.db"));
        Outcome r = run(c.set + " --store " + path("s.db") +
                        " --now \"2026-12-06 10:00\" --dump 3:" + path("a.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        auto a = json("a.json");
        EXPECT_EQ(a["store"]["DiamondAmount"], c.diamonds);
        if (c.passLevel) {
            auto* pass = findChild(a["scene"], "PassLayer");
            ASSERT_TRUE(pass);
            EXPECT_EQ((*pass)["fields"]["mPassLevel"], c.passLevel);
        }
        std::string line = c.named ? std::string("\"") + c.named + "\" holds" : std::string(" holds ");
        size_t first = r.output.find(line);
        EXPECT_EQ(first != std::string::npos, c.named != nullptr) << r.output;
        if (c.named) {
            EXPECT_EQ(r.output.find(line, first + 1), std::string::npos) << r.output;
        }
    }
}

} // namespace
