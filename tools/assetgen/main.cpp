// The asset generator: `assetgen [--contact-sheet FILE] [--words FILE] [--effects-rate HZ] OUTDIR` draws the
// whole assets tree into OUTDIR, the pictures with words once per language; the sound effects at 44.1 kHz,
// or at 22.05 kHz for the browser's download.
#include "Art.h"
#include "ArtWords.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "Music.h"
#include "Output.h"
#include "Sounds.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Job {
    std::string name;
    std::function<void(ag::Output&)> run;
};

// The families whose pictures hold words: drawn again for every further language.
std::vector<Job> wordJobs() {
    using namespace ag;
    return {{"battle", drawBattlePieces}, {"build panel", drawBuildPanel},
            {"dialogs", drawDialogs},     {"main menu", drawMainMenu},
            {"factory", drawFactory},     {"pass selection", drawPassSelection},
            {"recommend", drawRecommend}, {"loading", drawLoading}};
}

std::vector<Job> jobs(int effectsRate) {
    using namespace ag;
    std::vector<Job> j;
    // Music first: the slowest jobs start early so the pool finishes together.
    for (auto track : {std::pair{"music/fight.mp3", Tune::Battle}, {"music/enter.mp3", Tune::Menu}})
        j.push_back({track.first, [file = track.first, tune = track.second](Output& o) {
                         o.bytes(file, encodeMp3(synthesize(tune, 44100), 44100, 80));
                     }});
    j.push_back({"sound effects", [effectsRate](Output& o) { writeSounds(o, effectsRate); }});
    j.push_back({"maps", drawMaps});
    for (int t = 1; t <= 12; ++t)
        j.push_back({"monster", [t](Output& o) { drawMonsterAtlas(o, t); }});
    for (int t = 0; t < 6; ++t)
        j.push_back({"tank", [t](Output& o) { drawTankAtlas(o, t); }});
    for (int t = 0; t < 6; ++t)
        j.push_back({"effect", [t](Output& o) { drawEffectAtlas(o, t); }});
    for (int t = 1; t <= 3; ++t)
        j.push_back({"boom", [t](Output& o) { drawBoomAtlas(o, t); }});
    for (Job& w : wordJobs())
        j.push_back(std::move(w));
    j.push_back({"fonts", drawBitmapFonts});
    j.push_back({"tv icons", drawTvIcons});
    j.push_back({"system font", [](Output& o) { o.copy("fonts/system.ttc", systemFontPath()); }});
    return j;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: assetgen [--contact-sheet FILE] [--words FILE] [--effects-rate 44100|22050] OUTDIR\n");
    return 2;
}

// Runs the jobs on a pool of threads; the failures, each naming its job.
std::vector<std::string> runAll(const std::vector<Job>& list, ag::Output& out) {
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
    return failures;
}

// Every picture's words by language, for the tests that check they fit: their ink, their box and their
// frame in the picture's pixels, how far they were shrunk to fit and their size; the drawing they must
// stay clear of and the slots where the game writes labels of its own.
void writeWords(const ag::Output& out, const std::string& file) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [code, pictures] : out.pictureWords())
        for (const auto& [name, pw] : pictures) {
            nlohmann::json words = nlohmann::json::array();
            for (const ag::DrawnWord& w : pw.words) {
                nlohmann::json j = {{"text", w.text}, {"ink", {w.x0, w.y0, w.x1, w.y1}}, {"fit", w.fit}};
                if (w.boxed) j["box"] = {w.bx0, w.by0, w.bx1, w.by1};
                if (w.framed) j["frame"] = {w.frame.x0, w.frame.y0, w.frame.x1, w.frame.y1};
                j["letters"] = w.size;
                words.push_back(j);
            }
            auto boxes = [](const std::vector<ag::PixelBox>& list) {
                nlohmann::json a = nlohmann::json::array();
                for (const ag::PixelBox& b : list)
                    a.push_back({b.x0, b.y0, b.x1, b.y1});
                return a;
            };
            doc[code][name] = {{"size", {pw.width, pw.height}},
                               {"shared", pw.shared},
                               {"words", words},
                               {"marks", boxes(pw.marks)},
                               {"slots", boxes(pw.slots)}};
        }
    std::ofstream f(file, std::ios::binary);
    f << doc.dump(1) << "\n";
    if (!f) throw std::runtime_error("cannot write " + file);
}

} // namespace

int main(int argc, char** argv) {
    std::string outDir, sheet, words;
    int effectsRate = ag::kSoundRate;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc)
            sheet = argv[++i];
        else if (std::strcmp(argv[i], "--words") == 0 && i + 1 < argc)
            words = argv[++i];
        else if (std::strcmp(argv[i], "--effects-rate") == 0 && i + 1 < argc) {
            effectsRate = std::atoi(argv[++i]);
            if (effectsRate != ag::kSoundRate && effectsRate != ag::kBrowserSoundRate) return usage();
        } else if (argv[i][0] == '-')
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
    std::vector<std::string> failures = runAll(jobs(effectsRate), out);
    // The further languages compare their pictures with the first's, so they follow it.
    for (size_t l = 1; l < ag::artWords().size() && failures.empty(); ++l) {
        ag::Output variant(out, ag::artWords()[l]);
        failures = runAll(wordJobs(), variant);
    }
    for (auto& f : failures)
        std::fprintf(stderr, "assetgen: %s\n", f.c_str());
    if (!failures.empty()) return 1;
    if (!words.empty()) {
        try {
            writeWords(out, words);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }
    if (!sheet.empty()) {
        try {
            ag::writeContactSheet(out, sheet);
            // The sounds have a sheet of their own beside it: "contact-sheet.png" gives
            // "contact-sheet-sounds.png".
            const size_t dot = sheet.rfind(".png");
            ag::writeSoundSheet((dot == std::string::npos ? sheet : sheet.substr(0, dot)) + "-sounds.png");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
