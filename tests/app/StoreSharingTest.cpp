// The progress store through the real binary when something else uses it too: a second game, another
// program changing diamonds at the same time, a lock held for a while, a path that is no regular file,
// and no data folder at all. Whatever happens, no change is lost, nothing hangs and the player is told.
#include "data/GameTables.h"
#include "data/Texts.h"
#include "engine/platform/PlatformServices.h"
#include "tests/app/BinaryRun.h"
#include "tests/assets/PictureWords.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using mf::test::findChild;
using mf::test::Outcome;
using namespace std::chrono_literals;

// Reads one integer of a store file directly, as a second program would.
std::optional<long long> storedInt(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<long long> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// A node anywhere below `node` by name, or nullptr.
const nlohmann::json* findDeep(const nlohmann::json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return &node;
    if (!node.is_object() || !node.contains("children")) return nullptr;
    for (auto& c : node["children"])
        if (auto* found = findDeep(c, name)) return found;
    return nullptr;
}

class StoreSharing : public mf::test::BinaryRun {
  public:
    void TearDown() override {
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        BinaryRun::TearDown();
    }
    // The game in a window of SDL's dummy video driver: it runs in real time, 60 frames a second.
    static std::string window() {
        return "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(MOATFALL_BINARY) +
               " --mute --assets " + assets();
    }
    // Starts a shell command line in the background; its pid is the command's own.
    pid_t spawn(const std::string& commandLine) {
        std::string line = "exec " + commandLine;
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        started.push_back(pid);
        return pid;
    }
    // The exit status of a process started by spawn (-1 when a signal ended it).
    int finish(pid_t pid) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        std::erase(started, pid);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    static bool waitUntil(const std::function<bool()>& ready, std::chrono::seconds limit = 30s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // A store of a first run on day 5: the day's gift on top of the given diamonds.
    std::string makeStore(const std::string& name, int diamonds = 1000) {
        std::string file = path(name);
        Outcome r = run("--frames 2 --store " + file +
                        " --now \"2026-12-05 10:00\" --set DiamondAmount=" + std::to_string(diamonds - 150));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(storedInt(file, "DiamondAmount"), diamonds);
        return file;
    }
    std::string fifo(const std::string& name) {
        EXPECT_EQ(mkfifo(path(name).c_str(), 0644), 0);
        return path(name);
    }
    std::string socketAt(const std::string& name) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string p = path(name);
        if (p.size() >= sizeof addr.sun_path) return "";
        p.copy(addr.sun_path, p.size());
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd); // the socket file stays
        return bound ? p : "";
    }
    std::vector<pid_t> started;
};

TEST_F(StoreSharing, ASecondGameIsRefusedChangingNothingAndACrashedOneLocksNobodyOut) {
    const std::string store = makeStore("s.db");
    // The first game plays on (in real time) until it is killed.
    pid_t first = spawn(window() + " --frames 3600 --store " + store + " --now '2026-12-06 10:00' --dump 5:" +
                        path("first.json") + " > " + path("first.txt") + " 2>&1");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(path("first.json")); })) << read(path("first.txt"));
    ASSERT_EQ(storedInt(store, "DiamondAmount"), 1150);

    struct Case {
        const char* name;
        std::string command;
        bool window;
        const char* lang; // of the window's notice
    } cases[] = {
        {"headless",
         headless() + " --frames 3 --store " + store +
             " --set DiamondAmount=5 --set PassLevel=7 --dump 3:" + path("h.json"),
         false, ""},
        {"window",
         window() + " --store " + store + " --set DiamondAmount=5 --screenshot 10:" + path("w.png") +
             " --dump 10:" + path("w.json") + " --key 40:enter --lang zh",
         true, "zh"},
        {"window in English",
         window() + " --store " + store + " --screenshot 10:" + path("w.png") +
             " --dump 10:" + path("w.json") + " --key 40:back --lang en",
         true, "en"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = runCommand("timeout 60 " + c.command);
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_EQ(count(r.output, "store " + store + " is in use by another copy of the game"), 1)
            << r.output;
        EXPECT_EQ(storedInt(store, "DiamondAmount"), 1150);
        EXPECT_EQ(storedInt(store, "PassLevel"), std::nullopt);
        if (!c.window) {
            EXPECT_FALSE(fs::exists(path("h.json")));
            continue;
        }
        // The window says so in the game's own box, and its dump never read the store.
        auto doc = json("w.json");
        EXPECT_TRUE(doc["store"].is_null());
        auto* label = findDeep(doc["scene"], "StoreInUseLabel");
        ASSERT_TRUE(label);
        const std::string notice(game::textTable(c.lang).text(static_cast<size_t>(game::Text::StoreInUse)));
        EXPECT_EQ((*label)["text"], notice);
        EXPECT_EQ(mf::test::hasCjk(notice), std::string(c.lang) == "zh");
        mf::Image shot;
        std::string error;
        ASSERT_TRUE(mf::createImageDecoder()->decode(path("w.png"), shot, error)) << error;
        const uint8_t* p = shot.pixel(640, 470); // inside the box, below the text
        EXPECT_GT(p[0] + p[1] + p[2], 600) << "the box is drawn";
    }

    // A game that crashed leaves no lock behind: the next one plays on the store at once.
    kill(first, SIGKILL);
    EXPECT_EQ(finish(first), -1);
    Outcome next =
        run("--frames 3 --store " + store + " --now '2026-12-06 10:00' --dump 3:" + path("n.json"));
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(json("n.json")["store"]["DiamondAmount"], 1150);
}

TEST_F(StoreSharing, AJournalOfAStoreInUseNamedAsAStoreIsRefusedLikeTheStore) {
    // A game plays on each store; its journal files lie beside it. The other name of each pair is a
    // file the running game reads and writes, as its journal or (the other way round) as its store.
    const std::string store = makeStore("s.db"), odd = makeStore("t.db-wal");
    for (const std::string& file : {store, odd}) {
        const std::string done = file + ".json";
        spawn(window() + " --frames 3600 --store " + file + " --dump 5:" + done + " > /dev/null 2>&1");
        ASSERT_TRUE(waitUntil([&] { return fs::exists(done); }));
    }
    struct Case {
        std::string named, inUse;
    } cases[] = {
        {store + "-wal", store}, {store + "-shm", store}, {store + "-journal", store}, {path("t.db"), odd}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.named);
        const bool existed = fs::exists(c.named);
        const auto size = existed ? fs::file_size(c.named) : 0;
        Outcome r = runCommand("timeout 60 " + headless() + " --frames 3 --store " + c.named +
                               " --set DiamondAmount=5 --dump 3:" + path("second.json"));
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_EQ(count(r.output, "shares files with the store " + c.inUse + ", which is in use"), 1)
            << r.output;
        EXPECT_FALSE(fs::exists(path("second.json")));
        EXPECT_EQ(fs::exists(c.named), existed) << "nothing is made beside a store in use";
        if (existed) {
            EXPECT_EQ(fs::file_size(c.named), size);
        }
        for (auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(storedInt(store, "DiamondAmount"), 1150);
}

TEST_F(StoreSharing, ASecondGameStartedWhileABadStoreIsMovedAsideKeepsEverythingItWrites) {
    // The first game finds the store bad and, slowed by the preloaded library, holds still just after
    // giving the bad file its new name; the second starts right then on the same path.
    if (std::string(MOATFALL_EMULATOR) != "") GTEST_SKIP() << "the library would be preloaded into the host";
    const std::string store = path("s.db");
    std::ofstream(store) << "no store at all";
    const std::string mark = path("moving");
    pid_t first =
        spawn("env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + std::string(MOATFALL_RENAME_SHIM) +
              " MOATFALL_SLOW_RENAME_MARK=" + mark + " MOATFALL_SLOW_RENAME_MS=3000 " + headless() +
              " --frames 5 --store " + store + " --dump 5:" + path("first.json") + " > " + path("first.txt") +
              " 2>&1");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(mark); })) << read(path("first.txt"));
    pid_t second = spawn(window() + " --frames 3600 --store " + store +
                         " --set DiamondAmount=4242 --dump 5:" + path("second.json") + " > " +
                         path("second.txt") + " 2>&1");
    ASSERT_TRUE(waitUntil([&] { return fs::exists(path("second.json")); })) << read(path("second.txt"));
    EXPECT_EQ(finish(first), 0) << read(path("first.txt"));
    EXPECT_EQ(read(path("s.db.corrupt-1")), "no store at all");
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(path("s.db.corrupt-1") + suffix)) << "nothing of the second game was moved";
    if (json("second.json")["store"].is_null()) { // refused: the window shows the store-in-use box
        EXPECT_EQ(count(read(path("second.txt")), "is in use by another copy of the game"), 1)
            << read(path("second.txt"));
        return;
    }
    // The second game plays on a file of its own: everything it wrote is where it left it.
    EXPECT_EQ(storedInt(store, "DiamondAmount"), 4242);
    kill(second, SIGTERM);
    finish(second);
    EXPECT_EQ(storedInt(store, "DiamondAmount"), 4242);
}

TEST_F(StoreSharing, AnotherProgramChangingDiamondsAtTheSameTimeLosesNoChangeOfEither) {
    // The game buys props ten times on the recommend screen while another program, which takes no
    // game's lock, adds diamonds one at a time to the same file.
    const std::string store = makeStore("s.db", 5000);
    const std::string stop = path("stop");
    std::string writerLine = std::string(*MOATFALL_EMULATOR ? MOATFALL_EMULATOR " " : "") +
                             MOATFALL_STORE_WRITER + " " + store + " add " + stop + " > " + path("added.txt");
    pid_t adder = spawn(writerLine);
    ASSERT_TRUE(waitUntil([&] { return storedInt(store, "DiamondAmount") > 5000; }));

    std::string keys = " --key 10:enter"; // pass 1, to the recommend screen
    for (int i = 0; i < 10; ++i)
        keys +=
            " --key " + std::to_string(20 + 4 * i) + ":enter --key " + std::to_string(22 + 4 * i) + ":enter";
    Outcome game = run("--store " + store + " --now '2026-12-05 10:00' --set EnterStartSceneState=1" + keys +
                       " --dump 70:" + path("g.json"));
    ASSERT_EQ(game.status, 0) << game.output;
    std::ofstream(stop) << "";
    ASSERT_EQ(finish(adder), 0);
    const long added = std::stol(read(path("added.txt")));
    ASSERT_GT(added, 0);

    EXPECT_EQ(json("g.json")["store"]["PropAmount-0"], 30) << "ten purchases";
    EXPECT_EQ(storedInt(store, "PropAmount-0"), 30) << game.output;
    EXPECT_EQ(storedInt(store, "DiamondAmount"), 5000 - 10 * game::kPropPrices[0] + added)
        << added << " added by the other program";
}

TEST_F(StoreSharing, ABusyStoreIsWaitedForAndOneThatStaysBusyIsToldOnTheFirstMenu) {
    struct Case {
        const char* name;
        std::chrono::milliseconds hold; // 0: for the whole run
        bool kept;
    } cases[] = {{"held-briefly", 400ms, true}, {"held-throughout", 0ms, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = makeStore(std::string(c.name) + ".db");
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(store.c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const std::string dump = path(std::string(c.name) + ".json");
        pid_t game = spawn(headless() + " --store '" + store + "' --now '2026-12-06 10:00' --dump 185:'" +
                           dump + "' > " + path("out.txt") + " 2>&1");
        if (c.hold.count()) {
            std::this_thread::sleep_for(c.hold);
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        }
        const int status = finish(game);
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        const std::string output = read(path("out.txt"));
        ASSERT_EQ(status, 0) << output;

        auto doc = json(std::string(c.name) + ".json");
        EXPECT_EQ(doc["store"]["DiamondAmount"], 1150); // the next day's gift, kept or in memory
        EXPECT_EQ(storedInt(store, "DiamondAmount"), c.kept ? 1150 : 1000);
        EXPECT_EQ(count(output, "memory only"), c.kept ? 0 : 1) << output;
        auto* menu = findChild(doc["scene"], "MainLayer");
        ASSERT_TRUE(menu);
        auto* tip = findChild(*menu, "SaveFailedTip");
        EXPECT_EQ(tip != nullptr, !c.kept);
        if (tip) {
            auto* label = findChild(*tip, "TipLabel");
            ASSERT_TRUE(label);
            EXPECT_EQ((*label)["text"], "游戏进度无法保存!");
        }
    }
}

TEST_F(StoreSharing, APathThatIsNoRegularFileIsRefusedAtOnceAndTheGamePlaysFromMemory) {
    struct Case {
        const char* name;
        std::function<std::string(StoreSharing&)> make; // returns the store path
        const char* said;
        bool window;
    } cases[] = {
        {"FIFO", [](StoreSharing& t) { return t.fifo("f.db"); }, "it is a FIFO", false},
        {"FIFO in a window", [](StoreSharing& t) { return t.fifo("fw.db"); }, "it is a FIFO", true},
        {"folder",
         [](StoreSharing& t) {
             fs::create_directories(t.path("d.db"));
             return t.path("d.db");
         },
         "it is a folder", false},
        {"socket", [](StoreSharing& t) { return t.socketAt("u.db"); }, "it is a socket", false},
        {"device", [](StoreSharing&) { return std::string("/dev/null"); }, "it is a device", false},
        {"FIFO as its journal",
         [](StoreSharing& t) {
             t.fifo("j.db-wal");
             return t.path("j.db");
         },
         "-wal is a FIFO", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string store = c.make(*this);
        ASSERT_FALSE(store.empty());
        fs::remove(path("m.json"));
        // A hang would be ended by the time limit (status 124).
        const int frames = c.window ? 30 : 185; // in real time, a window shows its first second only
        Outcome r =
            runCommand("timeout 60 " + (c.window ? window() : headless()) + " --frames " +
                       std::to_string(frames) + " --store '" + store + "' --now '2026-12-06 10:00' --dump " +
                       std::to_string(frames) + ":" + path("m.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(count(r.output, "store " + store + " "), 1) << r.output;
        EXPECT_EQ(count(r.output, c.said), 1) << r.output;
        auto doc = json("m.json");
        EXPECT_EQ(doc["store"]["DiamondAmount"], 1150);
        auto* menu = findChild(doc["scene"], "MainLayer");
        ASSERT_TRUE(menu);
        if (!c.window) {
            EXPECT_TRUE(findChild(*menu, "SaveFailedTip")) << "the player is told";
        }
        EXPECT_FALSE(fs::exists(store + ".corrupt-1"));
    }
    EXPECT_TRUE(fs::is_fifo(path("f.db")));
}

TEST_F(StoreSharing, TheNoticeStaysToBeReadAndComesAgainOnEachMainMenuInAWindowToo) {
    // A FIFO keeps progress in memory; the tip rises over the first menu (here the pass selection).
    const std::string store = fifo("f.db");
    Outcome r = runCommand("timeout 60 " + window() + " --frames 15 --store " + store +
                           " --set EnterStartSceneState=1 --screenshot 15:" + path("tip.png") +
                           " --dump 15:" + path("a.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const auto a = json("a.json");
    auto* menu = findChild(a["scene"], "PassLayer");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(findChild(*menu, "SaveFailedTip"));
    // On the main menu it is still up some four seconds later, long enough to be read from the sofa.
    Outcome stay =
        run("--store " + store + " --dump 182:" + path("b.json") + " --dump 400:" + path("d.json"));
    ASSERT_EQ(stay.status, 0) << stay.output;
    for (const char* name : {"b.json", "d.json"}) {
        const auto doc = json(name);
        auto* first = findChild(doc["scene"], "MainLayer");
        ASSERT_TRUE(first) << name;
        EXPECT_TRUE(findChild(*first, "SaveFailedTip")) << name;
    }
    // To the tank factory and back: the main menu and its opening picture come again, and so does the
    // notice, while progress is still not kept.
    Outcome back = run("--store " + store + " --key 200:enter --key 300:back --dump 490:" + path("c.json"));
    ASSERT_EQ(back.status, 0) << back.output;
    const auto c = json("c.json");
    auto* again = findChild(c["scene"], "MainLayer");
    ASSERT_TRUE(again);
    EXPECT_FALSE(findChild(*again, "zq_sp")) << "the second opening picture has gone";
    EXPECT_TRUE(findChild(*again, "SaveFailedTip"));
    mf::Image shot;
    std::string error;
    ASSERT_TRUE(mf::createImageDecoder()->decode(path("tip.png"), shot, error)) << error;
    int red = 0;
    for (int y = 260; y < 340; ++y)
        for (int x = 470; x < 810; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            red += p[0] > 200 && p[1] < 60 && p[2] < 60;
        }
    EXPECT_GT(red, 200) << "the tip's red text is drawn";
}

TEST_F(StoreSharing, WithNoHomeAndNoDataFolderTheGamePlaysFromMemoryNeverInTheCurrentFolder) {
    // As a user whose password home cannot be made (nobody's /nonexistent), with HOME unset or empty.
    if (geteuid() != 0 || std::system("command -v setpriv > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs root and setpriv to run as a user without a home";
    fs::path cwd = dir / "cwd";
    fs::create_directories(cwd);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(cwd, fs::perms::all);
    for (const char* env : {"env -u HOME -u XDG_DATA_HOME", "env HOME= XDG_DATA_HOME=relative"}) {
        SCOPED_TRACE(env);
        const std::string dump = (cwd / "d.json").string();
        Outcome r = runCommand("cd '" + cwd.string() + "' && " + env +
                               " setpriv --reuid=nobody --regid=nogroup --clear-groups " + headless() +
                               " --frames 185 --dump 185:" + dump);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(count(r.output, "no user data folder can be made"), 1) << r.output;
        auto doc = nlohmann::json::parse(read(dump));
        fs::remove(dump);
        EXPECT_EQ(doc["store"]["DiamondAmount"], 1150);
        auto* menu = findChild(doc["scene"], "MainLayer");
        ASSERT_TRUE(menu);
        EXPECT_TRUE(findChild(*menu, "SaveFailedTip"));
        EXPECT_TRUE(fs::is_empty(cwd)) << "nothing was put in the current folder";
    }
}

} // namespace
