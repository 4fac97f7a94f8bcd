// The kill loop: a child process plays and reports what it shows after every frame through a pipe;
// the parent kills it at a random frame and compares the store on disk with the last report.
#include "tools/player/KillTest.h"

#include "data/GameTables.h"
#include "data/Numbered.h"
#include "tools/player/GameView.h"
#include "tools/player/Player.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace whole {

namespace {

constexpr int kTypes = game::kTankTypes;

// What the game had shown (and stored) after one frame; a fixed-size record, written whole.
struct Shown {
    uint64_t frame = 0;
    int32_t diamonds = 1000, passLevel = 1;
    int32_t props[kTypes] = {}, levels[kTypes] = {1, 1, 1, 1, 1, 1};
    uint8_t unlocked[kTypes] = {1, 0, 0, 0, 0, 0};
    uint8_t opened = 0; // the screen took keys
    bool operator==(const Shown& o) const {
        for (int t = 0; t < kTypes; ++t)
            if (props[t] != o.props[t] || levels[t] != o.levels[t] || unlocked[t] != o.unlocked[t])
                return false;
        return diamonds == o.diamonds && passLevel == o.passLevel;
    }
};

Shown fromLedger(uint64_t frame, const InvariantChecker& c) {
    Shown s;
    s.frame = frame;
    s.diamonds = c.diamonds();
    s.passLevel = c.storeInt("PassLevel", 1);
    for (int t = 0; t < kTypes; ++t) {
        s.props[t] = c.storeInt(numbered("PropAmount-%d", t), 0);
        s.levels[t] = c.storeInt(numbered("TankLevel-%d", t), 1);
        s.unlocked[t] = t == 0 || c.storeBool(numbered("TankState-%d", t), false);
    }
    s.opened = takesKeys();
    return s;
}

Shown fromDisk(const std::string& file) {
    Shown s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                int v = sqlite3_column_int(st, 1);
                if (key == "DiamondAmount") s.diamonds = v;
                if (key == "PassLevel") s.passLevel = v;
                for (int t = 0; t < kTypes; ++t) {
                    if (key == numbered("PropAmount-%d", t)) s.props[t] = v;
                    if (key == numbered("TankLevel-%d", t)) s.levels[t] = v;
                    if (key == numbered("TankState-%d", t)) s.unlocked[t] = t == 0 || v != 0;
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return s;
}

// Nothing shown is missing on disk: unlocks, levels, props and the pass level are all there, and
// diamonds are missing only as far as a purchase that is itself on disk paid for them (the frame the
// kill cut short may have bought something). Empty when nothing was lost.
std::string lostBetween(const Shown& shown, const Shown& disk) {
    std::ostringstream lost;
    int spent = game::kTankPrice[0]; // a tank or a skill of the cut frame
    for (int t = 0; t < kTypes; ++t) {
        if (shown.unlocked[t] && !disk.unlocked[t]) lost << "unlock of tank " << t << "; ";
        if (disk.unlocked[t] && !shown.unlocked[t]) spent += game::kTankUnlockPrice[static_cast<size_t>(t)];
        if (disk.levels[t] < shown.levels[t]) lost << "level " << shown.levels[t] << " of tank " << t << "; ";
        spent += 250 * std::max(0, disk.levels[t] - shown.levels[t]);
        if (disk.props[t] < shown.props[t] - 1) lost << shown.props[t] << " props of skill " << t << "; ";
        if (disk.props[t] > shown.props[t]) spent += game::kRevivePrice;
    }
    if (disk.passLevel < shown.passLevel) lost << "pass " << shown.passLevel << "; ";
    if (disk.diamonds < shown.diamonds - spent)
        lost << shown.diamonds << " diamonds (the store holds " << disk.diamonds << "); ";
    return lost.str();
}

} // namespace

KillReport runKillTest(const KillOptions& o) {
    KillReport report;
    std::mt19937_64 rng(o.seed);
    for (int run = 1; run <= o.runs; ++run) {
        Shown before = fromDisk(o.store);
        int fds[2];
        if (pipe(fds) != 0) break;
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            close(fds[0]);
            PlayerOptions p;
            p.store = o.store;
            p.assets = o.assets;
            p.seed = o.seed + static_cast<uint64_t>(run);
            p.maxFrames = o.maxKillFrame * 4;
            p.afterFrame = [fd = fds[1]](uint64_t frame, const InvariantChecker& c) {
                Shown s = fromLedger(frame, c);
                if (write(fd, &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(3);
            };
            runPlayer(p);
            _exit(0);
        }
        close(fds[1]);
        uint64_t killAt = std::uniform_int_distribution<uint64_t>(30, o.maxKillFrame)(rng);
        Shown s, last, first;
        bool any = false, opened = false, killed = false;
        while (read(fds[0], &s, sizeof s) == static_cast<ssize_t>(sizeof s)) {
            if (!any) first = s;
            any = true;
            last = s;
            opened = opened || s.opened;
            if (!killed && s.frame >= killAt) {
                kill(pid, SIGKILL);
                killed = true; // what is still in the pipe was reported before the kill
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ++report.runs;
        report.framesPlayed += last.frame;
        if (!killed) ++report.exitedEarly;
        if (opened) ++report.opened;
        // The restart showed what was on disk (plus the daily diamonds of a first start that day).
        Shown launch = first;
        if (any && !(launch == before)) {
            launch.diamonds -= game::kDailyGift;
            if (!(launch == before) && report.firstLoss.empty())
                report.firstLoss =
                    "run " + std::to_string(run) + ": the restart did not show the stored progress";
        }
        Shown disk = fromDisk(o.store);
        std::string lost = lostBetween(last, disk);
        if (!lost.empty()) {
            ++report.lost;
            if (report.firstLoss.empty())
                report.firstLoss = "run " + std::to_string(run) + ", killed after frame " +
                                   std::to_string(last.frame) + ": " + lost;
        } else if (disk == last) {
            ++report.exact;
        } else {
            ++report.oneFrameAhead;
        }
        report.passLevel = disk.passLevel;
        report.diamonds = disk.diamonds;
    }
    return report;
}

std::string KillReport::text() const {
    std::ostringstream out;
    out << runs << " runs killed at random frames (" << framesPlayed << " frames played in all); " << opened
        << " restarts opened and took keys; after the kill the store held exactly what was shown in " << exact
        << ", what the cut frame had begun to write in " << oneFrameAhead << ", and lost something in "
        << lost << "; " << exitedEarly << " ended before their kill frame. Store at the end: pass "
        << passLevel << ", " << diamonds << " diamonds.\n";
    if (!firstLoss.empty()) out << "first problem: " << firstLoss << "\n";
    return out.str();
}

} // namespace whole
