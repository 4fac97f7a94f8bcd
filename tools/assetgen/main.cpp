// The asset generator: `assetgen [--contact-sheet FILE] OUTDIR` draws the whole assets tree into OUTDIR.
#include "Art.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "Music.h"
#include "Output.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<void(ag::Output&)> run;
};

std::vector<Job> jobs() {
    using namespace ag;
    std::vector<Job> j;
    // Music first: the slowest jobs start early so the pool finishes together.
    for (auto track : {std::pair{"music/fight.mp3", Tune::Battle}, {"music/enter.mp3", Tune::Menu}})
        j.push_back({track.first, [file = track.first, tune = track.second](Output& o) {
                         o.bytes(file, encodeMp3(synthesize(tune, 44100), 44100, 80));
                     }});
    j.push_back({"maps", drawMaps});
    for (int t = 1; t <= 12; ++t)
        j.push_back({"monster", [t](Output& o) { drawMonsterAtlas(o, t); }});
    for (int t = 0; t < 6; ++t)
        j.push_back({"tank", [t](Output& o) { drawTankAtlas(o, t); }});
    for (int t = 0; t < 6; ++t)
        j.push_back({"effect", [t](Output& o) { drawEffectAtlas(o, t); }});
    for (int t = 1; t <= 3; ++t)
        j.push_back({"boom", [t](Output& o) { drawBoomAtlas(o, t); }});
    j.push_back({"battle", drawBattlePieces});
    j.push_back({"build panel", drawBuildPanel});
    j.push_back({"dialogs", drawDialogs});
    j.push_back({"main menu", drawMainMenu});
    j.push_back({"factory", drawFactory});
    j.push_back({"pass selection", drawPassSelection});
    j.push_back({"recommend", drawRecommend});
    j.push_back({"loading", drawLoading});
    j.push_back({"fonts", drawBitmapFonts});
    j.push_back({"system font", [](Output& o) { o.copy("fonts/system.ttc", systemFontPath()); }});
    return j;
}

int usage() {
    std::fprintf(stderr, "usage: assetgen [--contact-sheet FILE] OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
            sheet = argv[++i];
        else if (argv[i][0] == '-')
            return usage();
        else if (outDir.empty())
            outDir = argv[i];
        else
            return usage();
    }
    if (outDir.empty()) return usage();

    std::string error;
    if (!ag::initFonts(error)) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    ag::Output out(outDir, !sheet.empty());
    const std::vector<Job> list = jobs();
    // Every job writes its own files, so the tree does not depend on which thread ran what.
    std::atomic<size_t> next{0};
    std::mutex failMutex;
    std::vector<std::string> failures;
    auto worker = [&] {
        for (size_t i; (i = next++) < list.size();) {
            try {
                list[i].run(out);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(failMutex);
                failures.push_back(list[i].name + ": " + e.what());
            }
        }
    };
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
    for (auto& f : failures)
        std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    if (!failures.empty()) return 1;
    if (!sheet.empty()) {
        try {
            ag::writeContactSheet(out, sheet);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
