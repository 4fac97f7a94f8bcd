// The real binary on an assets folder whose pictures claim sizes no decode should allocate (a 377-byte
// battle map saying 65500 x 65500, 16k atlases, a BMP under a JPEG's name), under a memory limit as on a TV
// box: each is refused from its header in one line, drawn as a small placeholder, and the game plays on.
#include "engine/platform/PlatformServices.h"
#include "tests/app/BinaryRun.h"
#include "tests/engine/render/PictureHeaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using mf::test::findChild;
using mf::test::occurrences;
using mf::test::Outcome;

// The sanitizers reserve far more address space than any limit a test could set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class OversizedPictures : public mf::test::BinaryRun {
  protected:
    // The generated assets as links, cheap to make; the replaced files are files of their own. The
    // folder first: the walk may meet a file at the top before any folder.
    void linkAssets() {
        fs::create_directories(dir / "assets");
        for (auto& e : fs::recursive_directory_iterator(assets())) {
            fs::path to = dir / "assets" / fs::relative(e.path(), assets());
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(e.path(), to);
        }
    }
    // An asset replaced by `bytes`.
    void replace(const std::string& file, const std::string& bytes) {
        fs::path p = dir / "assets" / file;
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Runs the game under an address-space limit where one can be set: 768 MiB, less than one 16k
    // picture takes, three times what the game needs with the allocator held to two arenas (it
    // reserves 64 MiB of address space for each thread otherwise).
    Outcome limited(const std::string& args) {
        std::string limit =
            kSanitized || std::string(MOATFALL_EMULATOR) != ""
                ? ""
                : "MALLOC_ARENA_MAX=2 prlimit --as=" + std::to_string(768LL * 1024 * 1024) + " ";
        return runCommand(limit + std::string(MOATFALL_BINARY) + " --headless --assets " + path("assets") +
                          " " + args);
    }
};

TEST_F(OversizedPictures, AreRefusedFromTheirHeaderAndTheBattlePlaysOn) {
    linkAssets();
    std::string map = read(fs::path(assets()) / "gamelayer/map/map-1.jpg");
    std::string lying = mf::test::jpegClaiming(map, 65500, 65500);
    ASSERT_FALSE(lying.empty());
    replace("gamelayer/map/map-1.jpg", lying.substr(0, 377)); // pass 1's map: the header and no more
    replace("passlayer/passbg.jpg", lying);                   // whole, pixels and all
    replace("csb/tank3/3.png", mf::test::pngClaiming(16384, 16384));
    replace("csb/boss1/1.png", mf::test::pngClaiming(16384, 16384));
    replace("zq_sp.jpg", mf::test::bmpClaiming(30000, 30000)); // a kilobyte that SDL_image would make 900 MB
    // Through the menus into the battle of pass 1, with a tank built and the first wave on the field.
    Outcome r =
        limited("--store " + path("s.db") +
                " --now \"2026-12-23 10:00\" --key 2:enter --key 3:left --key 4:enter --key 5:enter"
                " --key 6:down --key 7:enter --key 200:enter --key 210:enter --frames 700 --dump 700:" +
                path("battle.json") + " --screenshot 700:" + path("battle.png"));
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* file : {"gamelayer/map/map-1.jpg", "passlayer/passbg.jpg", "csb/tank3/3.png",
                             "csb/boss1/1.png", "zq_sp.jpg"})
        EXPECT_EQ(occurrences(r.output, std::string("texture: ") + file + ":"), 1) << file << "\n"
                                                                                   << r.output;
    EXPECT_EQ(
        occurrences(r.output,
                    "passlayer/passbg.jpg: picture of 65500 x 65500 pixels, over the limit of 16384 a side"),
        1);
    EXPECT_EQ(occurrences(r.output, "csb/tank3/3.png: picture of 16384 x 16384 pixels, over the limit of"),
              1);
    EXPECT_EQ(
        occurrences(r.output, "zq_sp.jpg: picture of 30000 x 30000 pixels, over the limit of 16384 a side"),
        1);
    auto doc = json("battle.json");
    auto* layer = findChild(doc["scene"], "GameLayer");
    ASSERT_TRUE(layer);
    EXPECT_EQ((*layer)["fields"]["mGameRunning"], true);
    EXPECT_TRUE(findChild(*layer, "Tank-0")) << "keys still reach the battle";
    EXPECT_GE(doc["store"]["DiamondAmount"].get<int>(), 1150 - 30) << "the tank paid for, kills paid in";
}

// Pictures each within the limits, but together far more than the game's own: the six tank atlases as
// 4096 x 4096 pictures (16 Mi pixels each). What would bring the pixels held over their ceiling is
// refused in one line per picture and drawn as a placeholder; the others are drawn, and the game plays.
TEST_F(OversizedPictures, PicturesHeldTogetherStopAtTheirCeiling) {
    linkAssets();
    mf::Image big;
    big.width = big.height = 4096;
    big.rgba.assign(size_t(big.width) * big.height * 4, 200);
    std::string error;
    ASSERT_TRUE(mf::writePng(big, path("big.png"), error)) << error;
    const std::string atlases[] = {"csb/tank1/1.png", "csb/tank2/2.png", "csb/tank3/3.png",
                                   "csb/tank4/4.png", "csb/tank5/5.png", "csb/tank6/6.png"};
    for (auto& file : atlases) {
        fs::remove(dir / "assets" / file);
        fs::create_symlink(path("big.png"), dir / "assets" / file);
    }
    Outcome r =
        runCommand(std::string(MOATFALL_BINARY) + " --headless --assets " + path("assets") + " --store " +
                   path("s.db") + " --now \"2026-12-23 10:00\" --frames 240 --dump 240:" + path("menu.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    const int refused = occurrences(r.output, "over the ceiling of 67108864");
    EXPECT_GE(refused, 1) << r.output;
    EXPECT_LT(refused, 6) << "the ones that fit are kept\n" << r.output;
    int named = 0;
    for (auto& file : atlases)
        named += occurrences(r.output, "texture: " + file + ": the pictures held would come to");
    EXPECT_EQ(named, refused) << "one line per refused picture, naming it\n" << r.output;
    EXPECT_TRUE(findChild(json("menu.json")["scene"], "MainLayer")) << "the game plays on";
}

} // namespace
