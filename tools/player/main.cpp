// moatfall-drive: plays the real game in this process through remote keys only.
//   moatfall-drive soak [--hours N] [--seed N] [--assets DIR]
// soak: N hours of game time in one process (campaigns, lost and revived battles, the monkey) with
// the resident memory sampled every game minute.
//   moatfall-drive kill [--runs N] [--seed N] [--store FILE] [--assets DIR]
// kill: crash safety; the player's session killed at a random frame N times over one store.
//   moatfall-drive play [--seed N] [--store FILE] [--assets DIR] [--out DIR] [--no-shopping]
// play: the scripted player from a fresh store until pass 20 is won or it is stuck; --out DIR gets
// player-report.md and player-chart.png (--no-shopping: the player buys nothing in the factory, and
// the files are player-no-shopping-*). --frame-times FILE: each frame's work, as the game writes it.
//   moatfall-drive monkey [--frames N] [--seed N] [--store FILE] [--assets DIR] [--findings DIR [--keep-all]]
//                         [--trace] [--guided]
// A fresh store is made in a temporary folder unless --store names one. Exit status 1 when a fault
// was found, 2 for a bad command line.
#include "tools/player/KillTest.h"
#include "tools/player/Monkey.h"
#include "tools/player/Player.h"
#include "tools/player/Soak.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: moatfall-drive soak [--hours N] [--seed N] [--assets DIR]\n"
    "       moatfall-drive kill [--runs N] [--seed N] [--store FILE] [--assets DIR]\n"
    "       moatfall-drive play [--seed N] [--store FILE] [--assets DIR] [--out DIR] [--sound-log FILE]\n"
    "                     [--frame-times FILE] [--no-shopping]\n"
    "       moatfall-drive monkey [--frames N] [--seed N] [--store FILE] [--assets DIR]\n"
    "                     [--findings DIR [--keep-all]] [--trace] [--guided]\n";

int usage(const char* why) {
    std::fprintf(stderr, "moatfall-drive: %s\n%s", why, kUsage);
    return 2;
}

bool asksForHelp(const std::string& a) {
    return a == "--help" || a == "-h";
}

bool wholeNumber(const char* text, uint64_t& out) {
    std::string s(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

std::string freshStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "moatfall-drive-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    return dir ? std::string(dir) + "/moatfall.db" : std::string("moatfall-drive.db");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no mode given");
    for (int i = 1; i < argc; ++i)
        if (asksForHelp(argv[i])) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    std::string mode = argv[1];
    struct : whole::MonkeyOptions {
        uint64_t runs = 100;
        uint64_t hours = 24;
        bool noShopping = false;
        std::string soundLog;   // play: the effects the game started
        std::string frameTimes; // play: each frame's time
    } o;
    o.assets = MOATFALL_DEFAULT_ASSETS;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keep-all" || a == "--trace" || a == "--guided" || a == "--no-shopping") {
            (a == "--trace"         ? o.trace
             : a == "--guided"      ? o.guided
             : a == "--no-shopping" ? o.noShopping
                                    : o.keepEverySession) = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("option " + a + " needs a value").c_str());
        const char* v = argv[++i];
        if (a == "--frames") {
            if (!wholeNumber(v, o.frames)) return usage("--frames takes a whole number");
        } else if (a == "--hours") {
            if (!wholeNumber(v, o.hours) || o.hours == 0)
                return usage("--hours takes a whole number above 0");
        } else if (a == "--runs") {
            if (!wholeNumber(v, o.runs) || o.runs == 0) return usage("--runs takes a whole number above 0");
        } else if (a == "--seed") {
            if (!wholeNumber(v, o.seed)) return usage("--seed takes a whole number");
        } else if (a == "--store") {
            o.store = v;
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--findings" || a == "--out") {
            o.findings = v;
        } else if (a == "--sound-log") {
            o.soundLog = v;
        } else if (a == "--frame-times") {
            o.frameTimes = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (o.store.empty()) o.store = freshStore();
    // The tools read the store file beside the game, and a FIFO there would hold them for ever.
    std::error_code ec;
    if (std::filesystem::exists(o.store, ec) && !std::filesystem::is_regular_file(o.store, ec))
        return usage(("--store '" + o.store + "' is not a regular file").c_str());
    if (mode == "monkey") {
        whole::MonkeyReport r = whole::runMonkey(o);
        std::fputs(whole::formatReport(r).c_str(), stdout);
        return r.faults.empty() ? 0 : 1;
    }
    if (mode == "soak") {
        whole::SoakOptions k;
        k.dir = std::filesystem::path(o.store).parent_path().string();
        k.assets = o.assets;
        k.seed = o.seed;
        k.hours = static_cast<double>(o.hours);
        whole::SoakReport r = whole::runSoak(k);
        std::fputs(r.text().c_str(), stdout);
        return r.faults == 0 ? 0 : 1;
    }
    if (mode == "kill") {
        whole::KillOptions k;
        k.store = o.store;
        k.assets = o.assets;
        k.seed = o.seed;
        k.runs = static_cast<int>(o.runs);
        whole::KillReport r = whole::runKillTest(k);
        std::fputs(r.text().c_str(), stdout);
        return r.lost == 0 && r.opened == r.runs && r.firstLoss.empty() ? 0 : 1;
    }
    if (mode == "play") {
        whole::PlayerOptions p;
        p.store = o.store;
        p.assets = o.assets;
        p.seed = o.seed;
        p.shop = !o.noShopping;
        p.soundLog = o.soundLog;
        p.frameTimes = o.frameTimes;
        if (o.frames != whole::MonkeyOptions().frames) p.maxFrames = o.frames;
        whole::PlayerReport r = whole::runPlayer(p);
        std::string command;
        for (int i = 0; i < argc; ++i)
            command += (i ? " " : "") + std::string(i == 0 ? "build/tools/player/moatfall-drive" : argv[i]);
        std::string text = whole::formatPlayerReport(r, command);
        std::fputs(text.c_str(), stdout);
        if (!o.findings.empty()) {
            std::filesystem::create_directories(o.findings);
            std::string name = o.noShopping ? "player-no-shopping" : "player";
            FILE* f = std::fopen((o.findings + "/" + name + "-report.md").c_str(), "w");
            if (f) {
                std::fputs(text.c_str(), f);
                std::fclose(f);
            }
            whole::drawPlayerChart(r, o.findings + "/" + name + "-chart.png");
        }
        return r.wonAll && r.faults.empty() ? 0 : 1;
    }
    return usage(("unknown mode " + mode).c_str());
}
