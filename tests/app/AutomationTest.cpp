// The real binary driven headless through its command line: dumps, the store, refusals, reproducibility.
#include "engine/platform/PlatformServices.h"
#include "tests/app/BinaryRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using mf::test::findChild;
using mf::test::Outcome;

class Automation : public mf::test::BinaryRun {
  protected:
    // The game in a window on a virtual X screen of the given size ("1280x720x24").
    Outcome inXvfb(const std::string& screen, const std::string& args) {
        // Leak-checked in a sanitizer build like a headless run: the GL driver's own allocations are
        // suppressed by library name.
        std::string log = (dir / "window.txt").string();
        std::string cmd = "xvfb-run -a -s '-screen 0 " + screen + "' " + std::string(MOATFALL_BINARY) +
                          " --mute --assets " + assets() + " " + args + " > " + log + " 2>&1";
        Outcome r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = read(log);
        return r;
    }
    static bool haveXvfb() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }
    mf::Image png(const std::string& name) {
        mf::Image img;
        std::string error;
        EXPECT_TRUE(mf::createImageDecoder()->decode(path(name), img, error)) << error;
        return img;
    }
    static bool black(const mf::Image& img, int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

TEST_F(Automation, FirstFrameOnAnEmptyStoreDumpsTreeAndStore) {
    Outcome r = run("--frames 1 --dump 1:" + path("out.json") + " --store " + path("new.db") +
                    " --now \"2026-12-23 10:00\"");
    ASSERT_EQ(r.status, 0) << r.output;
    auto doc = json("out.json");
    EXPECT_EQ(doc["frame"], 1);
    EXPECT_EQ(doc["store"]["TankState-0"], true);
    EXPECT_EQ(doc["store"]["DiamondAmount"], 1150); // the first start's daily gift
    EXPECT_EQ(doc["store"]["NowDay"], 23);
    EXPECT_EQ(doc["scene"]["class"], "StartScene");
    EXPECT_TRUE(findChild(doc["scene"], "MainLayer"));
}

TEST_F(Automation, SameOptionsGiveByteIdenticalDumps) {
    std::string common = " --frames 400 --seed 3 --now \"2026-12-23 10:00\" --key 5:enter --key 250:right ";
    for (const char* name : {"a", "b"}) {
        fs::remove(path(std::string(name) + ".db"));
        Outcome r = run(common + "--store " + path(std::string(name) + ".db") +
                        " --dump 400:" + path(std::string(name) + ".json"));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    std::string a = read(dir / "a.json"), b = read(dir / "b.json");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Automation, BadOptionsAndStoreValuesAreRefusedWithStatusTwo) {
    struct Case {
        std::string args, mentioned;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"--set Nonsense=1", "Nonsense"},
        {"--set DiamondAmount=lots", "DiamondAmount"},
        {"--set TeachSkill=3", "TeachSkill"},
        // Control bytes are shown escaped, never sent to the terminal.
        {"--set \"$(printf 'Nonsense\\033[2J=1')\"", "Nonsense\\x1b[2J"},
        {"--set \"$(printf 'DiamondAmount=\\033]0;x\\007')\"", "\\x1b]0;x\\x07"},
        {"--set \"$(printf 'TeachSkill=\\033[5m')\"", "\\x1b[5m"},
        {"--key 3:warp", "warp"},
        {"--frame-times /nonexistent/dir/times.txt", "/nonexistent/dir/times.txt"},
        {"--overscan 11", "--overscan"},
        {"--record /nonexistent/folder/session.keys", "/nonexistent/folder/session.keys"},
    };
    for (auto& c : cases) {
        Outcome r = run(c.args + " --store " + path("s.db"));
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mentioned), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.args;
    }
    std::ofstream(path("bad.keys")) << "1 up\n2 sideways\n";
    Outcome r = run("--keys " + path("bad.keys"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.keys:2"), std::string::npos) << r.output;
}

TEST_F(Automation, SetWritesTheStoreBeforeTheGameStarts) {
    Outcome r = run("--frames 1 --store " + path("s.db") +
                    " --set PassLevel=16 --set DiamondAmount=5000 --set "
                    "TankState-3=true --now \"2026-12-23 10:00\" --dump 1:" +
                    path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto store = json("out.json")["store"];
    EXPECT_EQ(store["PassLevel"], 16);
    EXPECT_EQ(store["DiamondAmount"], 5150);
    EXPECT_EQ(store["TankState-3"], true);
}

TEST_F(Automation, CorruptStoreIsKeptAsideAndTheGameStartsOnDefaults) {
    std::string garbage(4096, '\x5a');
    std::ofstream(path("broken.db"), std::ios::binary) << garbage;
    Outcome r = run("--frames 1 --store " + path("broken.db") +
                    " --now \"2026-12-23 10:00\" --dump 1:" + path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(json("out.json")["store"]["DiamondAmount"], 1150);
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("broken.db.", 0) == 0 && read(e.path()) == garbage) ++kept;
    EXPECT_EQ(kept, 1);
    EXPECT_NE(r.output.find("broken.db"), std::string::npos) << r.output;
}

// The menu chain from a fresh start into the battle of pass 1: OK on the main menu's start, Left to the
// factory's start item and OK, OK on pass 1, Down to the recommend screen's start and OK.
constexpr const char* kIntoBattle = "2 enter\n3 left\n4 enter\n5 enter\n6 down\n7 enter\n";

TEST_F(Automation, MenuChainLeadsIntoABattleThatAppearsOnItsHundredAndSecondFrame) {
    // Loading reports back at the end of frame 1; OK in frame 7 replaces the scene, which takes over in
    // frame 8 and so shows its battle layer from frame 8 + 101 = 109.
    std::ofstream(path("chain.keys")) << kIntoBattle;
    Outcome r = run("--store " + path("s.db") + " --now \"2026-12-23 10:00\" --keys " + path("chain.keys") +
                    " --dump 108:" + path("a.json") + " --dump 109:" + path("b.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto a = json("a.json"), b = json("b.json");
    EXPECT_EQ(a["scene"]["class"], "GameScene");
    EXPECT_TRUE(findChild(a["scene"], "LoadLayer"));
    EXPECT_FALSE(findChild(a["scene"], "GameLayer"));
    EXPECT_FALSE(findChild(b["scene"], "LoadLayer"));
    auto* layer = findChild(b["scene"], "GameLayer");
    ASSERT_TRUE(layer);
    EXPECT_EQ((*layer)["keyboard"], true);
    EXPECT_EQ((*layer)["fields"]["mGameRunning"], false);
}

TEST_F(Automation, TheSoundLogHasAClickForEveryMarkerMoveAndOkAndNothingWithTheEffectsAtZero) {
    std::ofstream(path("chain.keys")) << kIntoBattle << "400 right\n460 up\n520 back\n";
    const std::string common =
        " --now \"2026-12-23 10:00\" --frames 530 --keys " + path("chain.keys") + " --sound-log ";
    Outcome r = run("--store " + path("s.db") + common + path("sound.log") + " --effects-volume 40");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = read(dir / "sound.log");
    // The remote's clicks and the wave banner are actions the player hears clearly: 0.7 of the volume.
    for (const char* line : {"2 sound/ok.wav 28\n", "3 sound/move.wav 28\n", "4 sound/ok.wav 28\n",
                             "6 sound/move.wav 28\n", "7 sound/ok.wav 28\n", "109 sound/wave.wav 28\n",
                             "400 sound/move.wav 28\n", "460 sound/move.wav 28\n", "520 sound/back.wav 28\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    // Headless and muted alike, nothing starts with the effects at 0.
    Outcome quiet =
        run("--store " + path("q.db") + common + path("quiet.log") + " --mute --effects-volume 0");
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "quiet.log"));
    EXPECT_EQ(read(dir / "quiet.log"), "");
    Outcome refused = run("--store " + path("r.db") + " --sound-log " + path("no/such/folder/x.log"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("option --sound-log: cannot write"), std::string::npos) << refused.output;
}

// Pass 1 won by one strong tank while the exit box is open (monsters keep coming out under a paused
// battle): the exit box stays on top with its focus, closing it leaves the battle stopped under the
// victory box, and OK there takes the gift its highlight shows.
TEST_F(Automation, AVictoryUnderTheExitBoxLeavesTheGiftToTheBoxOnTop) {
    Outcome r =
        run("--store " + path("s.db") +
            " --now \"2024-05-05 10:00\" --set NowDay=5 --set TankHurt-0=1000 --set TankSpeed-0=1"
            " --key 200:enter --key 210:up --key 220:enter --key 230:enter --key 240:up"
            " --key 250:enter --key 360:enter --key 362:enter --key 4605:back --key 4620:right"
            " --key 4622:enter --key 4630:enter --dump 4621:" +
            path("over.json") + " --dump 4622:" + path("closed.json") + " --dump 4700:" + path("gift.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto over = json("over.json"), closed = json("closed.json"), gift = json("gift.json");
    auto* layer = findChild(over["scene"], "GameLayer");
    ASSERT_TRUE(layer);
    ASSERT_TRUE(findChild(*layer, "GameOverBox")) << "the pass is won while the exit box is open";
    auto* exitBox = findChild(*layer, "ExitBox");
    ASSERT_TRUE(exitBox);
    EXPECT_EQ((*findChild(*exitBox, "RightBtn"))["picture"], "box/cancelbtn-1.png");

    layer = findChild(closed["scene"], "GameLayer");
    ASSERT_TRUE(layer);
    EXPECT_FALSE(findChild(*layer, "ExitBox"));
    EXPECT_EQ((*layer)["fields"]["mGameRunning"], false);
    auto* victory = findChild(*layer, "GameOverBox");
    ASSERT_TRUE(victory);
    EXPECT_EQ((*findChild(*victory, "BtnBg"))["x"], 460); // the gift button

    layer = findChild(gift["scene"], "GameLayer");
    ASSERT_TRUE(layer) << "OK left to the menus instead of taking the gift";
    EXPECT_TRUE(findChild(*layer, "GameOverBox"));
    EXPECT_EQ(gift["store"]["ReceivedDiamondState"], true);
    EXPECT_EQ(gift["store"]["DiamondAmount"].get<int>(), closed["store"]["DiamondAmount"].get<int>() + 80);
}

TEST_F(Automation, FrameTimesGiveOneLinePerFrameAndWhetherAScreenTakesKeys) {
    std::ofstream(path("chain.keys")) << kIntoBattle;
    Outcome r = run("--store " + path("s.db") + " --now \"2026-12-23 10:00\" --keys " + path("chain.keys") +
                    " --frames 110 --frame-times " + path("t.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream in(read(dir / "t.txt"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("#", 0), 0u) << line;
    uint64_t expected = 1;
    double lastStart = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        uint64_t frame = 0;
        double start = 0, ms = -1, present = -1;
        int keys = -1;
        ASSERT_TRUE(words >> frame >> start >> ms >> keys >> present) << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(start, lastStart);
        EXPECT_GE(ms, 0);
        // Presenting is a part of the frame's work.
        EXPECT_GE(present, 0) << line;
        EXPECT_LE(present, ms) << line;
        lastStart = start;
        // The menus take keys once loading has reported back, until the recommend screen's OK in frame 7
        // hands over; the battle's loading screen takes none until its layer comes on frame 109.
        EXPECT_EQ(keys, frame < 7 || frame >= 109 ? 1 : 0) << line;
    }
    EXPECT_EQ(expected, 111u);
}

TEST_F(Automation, OverscanOutsideZeroToTenIsRefusedInOneLine) {
    for (const char* value : {"11", "-1", "5.5", "ten", "100"}) {
        Outcome r = run(std::string("--overscan ") + value);
        EXPECT_EQ(r.status, 2) << value;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(std::string("--overscan: '") + value + "'"), std::string::npos) << r.output;
    }
}

TEST_F(Automation, OverscanDrawsTheGameInsideABlackMargin) {
    Outcome r = run("--store " + path("s.db") + " --now \"2026-12-23 10:00\" --overscan 5 --screenshot 1:" +
                    path("shot.png") + " --dump 1:" + path("shot.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    mf::Image shot = png("shot.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    // 64 and 36 pixels of black margin, every pixel of it.
    int lit = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (x < 64 || x >= 1216 || y < 36 || y >= 684) lit += !black(shot, x, y);
    EXPECT_EQ(lit, 0);
    // The title picture fills the design area up to its corners, just inside the margin.
    for (int x : {64, 1215})
        for (int y : {36, 683})
            EXPECT_FALSE(black(shot, x, y)) << x << "," << y;
    // The game's own coordinates do not move.
    Outcome plain =
        run("--store " + path("p.db") + " --now \"2026-12-23 10:00\" --dump 1:" + path("plain.json"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(read(dir / "shot.json"), read(dir / "plain.json"));
}

TEST_F(Automation, TheSettingsFileAppliesLineByLineAndOptionsWinOverIt) {
    std::filesystem::create_directories(dir / "cfg" / "moatfall");
    std::ofstream(dir / "cfg" / "moatfall" / "settings.ini") << "# the television cuts the edges\n"
                                                                "overscan = 5\n"
                                                                "music_volume = loud\n"
                                                                "colour = blue\n"
                                                                "effects_volume = 0\n";
    const std::string env = "XDG_CONFIG_HOME=" + path("cfg") + " ";
    const std::string common = " --now \"2026-12-23 10:00\" --frames 1";
    Outcome r = runCommand(env + headless() + common + " --store " + path("s.db") +
                           " --screenshot 1:" + path("shot.png") + " --dump 1:" + path("shot.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    // One line for each bad line, naming the file and the line; the good lines still apply.
    EXPECT_NE(r.output.find("settings.ini:3: music_volume takes 0 to 100, got 'loud'"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("settings.ini:4: unknown key 'colour'"), std::string::npos) << r.output;
    EXPECT_TRUE(black(png("shot.png"), 10, 10));
    EXPECT_EQ(read(dir / "sound.log"), ""); // effects_volume = 0
    // --overscan on the command line wins for that run.
    Outcome o = runCommand(env + headless() + common + " --store " + path("o.db") +
                           " --overscan 0 --screenshot 1:" + path("wide.png"));
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_FALSE(black(png("wide.png"), 10, 10));
    // Nothing of the settings reaches the progress: the dump is the one of a run without the file.
    Outcome plain =
        run("--store " + path("p.db") + " --now \"2026-12-23 10:00\" --dump 1:" + path("plain.json"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(read(dir / "shot.json"), read(dir / "plain.json"));
}

TEST_F(Automation, AWindowUnderXvfbDrawsAndGivesTheSameDumpAsHeadless) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::ofstream(path("play.keys")) << kIntoBattle
                                     << "150 right\n160 down\n170 press left\n175 release left\n";
    std::string common = " --frames 300 --seed 5 --now \"2026-12-23 10:00\" --keys " + path("play.keys");
    Outcome headless = run(common + " --store " + path("h.db") + " --dump 300:" + path("h.json"));
    ASSERT_EQ(headless.status, 0) << headless.output;
    Outcome window =
        inXvfb("1280x720x24", common + " --store " + path("w.db") + " --dump 300:" + path("w.json") +
                                  " --screenshot 300:" + path("w.png"));
    ASSERT_EQ(window.status, 0) << window.output;
    EXPECT_EQ(read(dir / "w.json"), read(dir / "h.json"));
    auto layer = json("w.json")["scene"]["children"][0];
    EXPECT_EQ(layer["name"], "GameLayer");
    EXPECT_EQ(layer["fields"]["mSelectIndex"], 2);
    EXPECT_GT(fs::file_size(dir / "w.png"), 10000u); // a real picture, not an empty frame
}

TEST_F(Automation, FullScreenOnA4By3DisplayLetterboxesTheGameInsideTheOverscanMargin) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string common = " --frames 60 --now \"2026-12-23 10:00\" --overscan 5";
    Outcome headless = run(common + " --store " + path("h.db") + " --dump 60:" + path("h.json"));
    ASSERT_EQ(headless.status, 0) << headless.output;
    Outcome full =
        inXvfb("1024x768x24", "--fullscreen" + common + " --store " + path("w.db") +
                                  " --dump 60:" + path("w.json") + " --screenshot 60:" + path("w.png"));
    ASSERT_EQ(full.status, 0) << full.output;
    EXPECT_EQ(read(dir / "w.json"), read(dir / "h.json"));
    mf::Image shot = png("w.png");
    ASSERT_EQ(shot.width, 1024); // the display's size, not the window's 1280 x 720
    ASSERT_EQ(shot.height, 768);
    // 90% of 1024 wide is 921.6 x 518.4 for 16:9: the margin left and right, a wider band above and below.
    int lit = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if (x < 50 || x > 974 || y < 123 || y > 645) lit += !black(shot, x, y);
    EXPECT_EQ(lit, 0);
    for (int x : {53, 970})
        for (int y : {127, 640})
            EXPECT_FALSE(black(shot, x, y)) << x << "," << y;
}

TEST_F(Automation, ASessionRecordedInAWindowReplaysHeadlessToTheSameState) {
    if (!haveXvfb() || std::system("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    // Real key events from the X server into a window, while the game records them; the session starts
    // from a store that already holds progress.
    std::ofstream(path("drive.sh"))
        << MOATFALL_BINARY << " --mute --assets " << assets() << " --store " << path("w.db")
        << " --set PassLevel=3 --set DiamondAmount=5000 --record " << path("session.keys")
        << " --frames 300 --dump 300:" << path("w.json") << " > " << path("w.txt") << " 2>&1 &\n"
        << "game=$!\n"
        << "window=$(xdotool search --sync --name Moatfall | head -1)\n"
        << "xdotool windowfocus --sync \"$window\"\n"
        << "sleep 0.3; xdotool key Return\n"
        << "sleep 2; xdotool key Right Right Down\n"
        << "xdotool keydown Left; sleep 0.2; xdotool keyup Left; xdotool key Return\n"
        << "wait $game\n";
    int raw = std::system(("xvfb-run -a -s '-screen 0 1280x720x24' sh " + path("drive.sh")).c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << read(dir / "w.txt");

    std::string script = read(dir / "session.keys");
    int presses = 0, releases = 0;
    std::string options;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        presses += line.find(" press ") != std::string::npos;
        releases += line.find(" release ") != std::string::npos;
        if (line.rfind("# replay: ", 0) == 0) options = line.substr(10);
    }
    EXPECT_EQ(presses, 6) << script;
    EXPECT_EQ(releases, 6) << script;
    ASSERT_NE(options.find("--seed "), std::string::npos) << script;
    EXPECT_NE(options.find("--now \""), std::string::npos) << script;
    EXPECT_NE(options.find("--set PassLevel=3"), std::string::npos) << script;

    // The recording alone, with the options it names, on a fresh store.
    Outcome replay = run(options + " --store " + path("r.db") + " --keys " + path("session.keys") +
                         " --frames 300 --dump 300:" + path("r.json"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    EXPECT_EQ(read(dir / "r.json"), read(dir / "w.json"));
    EXPECT_EQ(json("w.json")["store"]["PassLevel"], 3);
    // The keys really reached the game: without them it stands elsewhere.
    Outcome still = run(options + " --store " + path("s.db") + " --frames 300 --dump 300:" + path("s.json"));
    ASSERT_EQ(still.status, 0) << still.output;
    EXPECT_NE(read(dir / "s.json"), read(dir / "w.json"));
}

} // namespace
