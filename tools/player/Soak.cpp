// Soak rounds: a campaign from a fresh store, a weak player on the last passes, a monkey stretch.
#include "tools/player/Soak.h"

#include "tools/player/Monkey.h"
#include "tools/player/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace whole {

namespace {

// One hour at 60 frames a second, 216,000 frames, so a 24-hour soak aims for 5,184,000.
constexpr double kFramesPerHour = 60.0 * 60 * 60;
constexpr uint64_t kSampleEvery = 3600; // a minute of game time

// Reads the second field of statm, the resident pages, and scales it by the page size: with
// 4096-byte pages, 500 pages give 2000 KiB. Gives 0 if the file can't be read.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

// Runs whole rounds until the frame target is reached. The target is tested only between rounds,
// so the last round always finishes and the total may overshoot it.
SoakReport runSoak(const SoakOptions& o) {
    SoakReport report;
    auto started = std::chrono::steady_clock::now();
    uint64_t target = static_cast<uint64_t>(o.hours * kFramesPerHour);
    auto sample = [&report] { report.samples.push_back({report.frames / kFramesPerHour, residentKb()}); };
    auto note = [&report](const std::map<std::string, Fault>& faults) {
        // The map is ordered by name, so firstFault is the alphabetically first fault of the first
        // stage that had one, not necessarily the earliest in time.
        for (auto& [what, f] : faults) {
            report.faults += f.count;
            if (report.firstFault.empty()) report.firstFault = what;
        }
    };
    auto fresh = [&o](const char* name) {
        std::string file = (std::filesystem::path(o.dir) / name).string();
        // SQLite keeps uncommitted-to-main data in these side files; one left behind could carry
        // old state into the new store.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file + suffix);
        return file;
    };
    // The baseline at hour 0, taken before any session has run.
    sample();
    while (report.frames < target) {
        ++report.rounds;
        // Each round plays differently but repeatably: seed 1 gives 1001, 1002 and so on.
        uint64_t seed = o.seed * 1000 + static_cast<uint64_t>(report.rounds);
        auto played = [&](const PlayerReport& r) {
            note(r.faults);
            for (auto& b : r.battles) {
                ++report.battles;
                (b.won ? report.battlesWon : report.battlesLost) += 1;
                report.revives += b.revives;
            }
        };
        // 1. A whole campaign, then 2. the same store's last pass played with a single tank: lost,
        // revived while the diamonds last, and started again.
        PlayerOptions p;
        p.store = fresh("soak.db");
        p.assets = o.assets;
        p.seed = seed;
        uint64_t base = report.frames;
        // Frame numbers restart with each run, so base holds the total before it. It is captured
        // by reference, which lets the second run reuse this callback.
        p.afterFrame = [&](uint64_t frame, const InvariantChecker&) {
            report.frames = base + frame;
            if (frame % kSampleEvery == 0) sample();
        };
        PlayerReport campaign = runPlayer(p);
        played(campaign);
        report.campaignsWon += campaign.wonAll ? 1 : 0;
        // Must move on before the second run, or its frames would overwrite the campaign's in the
        // total.
        base = report.frames;
        p.shop = false;
        p.maxTanks = 1;
        p.restartAfterDefeat = true;
        p.maxAttemptsPerPass = 3;
        played(runPlayer(p));
        // 3. The monkey over every screen, on a fresh store.
        MonkeyOptions m;
        m.store = fresh("monkey.db");
        m.assets = o.assets;
        m.seed = seed;
        m.frames = 200000;
        MonkeyReport mr = runMonkey(m);
        note(mr.faults);
        // The monkey has no frame callback here, so its frames are added in one go and get a
        // single sample.
        report.frames += mr.frames;
        sample();
    }
    report.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

std::string SoakReport::text() const {
    std::ostringstream out;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%.1f hours of game time (%llu frames) in %.0f s: %d rounds, %d campaigns won, "
                  "%d battles (%d won, %d lost), %d revives; %ld faults\n",
                  frames / kFramesPerHour, static_cast<unsigned long long>(frames), realSeconds, rounds,
                  campaignsWon, battles, battlesWon, battlesLost, revives, faults);
    out << buf;
    if (!firstFault.empty()) out << "first fault: " << firstFault << "\n";
    if (samples.empty()) return out.str();
    // Warm-up: the first tenth of the run.
    size_t warm = std::max<size_t>(1, samples.size() / 10);
    long atWarm = samples[std::min(warm, samples.size() - 1)].rssKb, peak = 0, low = samples.back().rssKb;
    for (size_t i = warm; i < samples.size(); ++i) {
        peak = std::max(peak, samples[i].rssKb);
        low = std::min(low, samples[i].rssKb);
    }
    std::snprintf(
        buf, sizeof buf,
        "resident memory: %ld KiB at start, %ld KiB after warm-up (%.1f h), %ld..%ld KiB after it, %ld KiB "
        "at the end (%zu samples)\n",
        samples.front().rssKb, atWarm, samples[std::min(warm, samples.size() - 1)].gameHours, low, peak,
        samples.back().rssKb, samples.size());
    out << buf;
    out << "hours  resident KiB\n";
    // Thins the table to a few dozen rows: 100 samples give step 4 and 25 rows, so the last sample
    // may not be listed.
    size_t step = std::max<size_t>(1, samples.size() / 24);
    for (size_t i = 0; i < samples.size(); i += step) {
        std::snprintf(buf, sizeof buf, "%5.1f  %ld\n", samples[i].gameHours, samples[i].rssKb);
        out << buf;
    }
    return out.str();
}

} // namespace whole
