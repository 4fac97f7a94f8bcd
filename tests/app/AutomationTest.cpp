// The real binary driven headless through its command line: dumps, the store, refusals, reproducibility.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

class Automation : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own, so that concurrent runs of the suite never share files.
        std::string tmpl = (fs::temp_directory_path() / "moatfall-auto-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome run(const std::string& args) {
        std::string log = (dir / "output.txt").string();
        std::string cmd = std::string(MOATFALL_BINARY) + " --headless --assets " + MOATFALL_TEST_ASSETS + " " + args +
                          " > " + log + " 2>&1";
        Outcome r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.output = read(log);
        return r;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    nlohmann::json json(const std::string& name) { return nlohmann::json::parse(read(dir / name)); }
    std::string path(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
};

const nlohmann::json* findChild(const nlohmann::json& node, const std::string& name) {
    for (auto& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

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
        Outcome r = run(common + "--store " + path(std::string(name) + ".db") + " --dump 400:" + path(std::string(name) + ".json"));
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
        {"--key 3:warp", "warp"},
    };
    for (auto& c : cases) {
        Outcome r = run(c.args + " --store " + path("s.db"));
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.mentioned), std::string::npos) << r.output;
    }
    std::ofstream(path("bad.keys")) << "1 up\n2 sideways\n";
    Outcome r = run("--keys " + path("bad.keys"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bad.keys:2"), std::string::npos) << r.output;
}

TEST_F(Automation, SetWritesTheStoreBeforeTheGameStarts) {
    Outcome r = run("--frames 1 --store " + path("s.db") + " --set PassLevel=16 --set DiamondAmount=5000 --set "
                "TankState-3=true --now \"2026-12-23 10:00\" --dump 1:" + path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto store = json("out.json")["store"];
    EXPECT_EQ(store["PassLevel"], 16);
    EXPECT_EQ(store["DiamondAmount"], 5150);
    EXPECT_EQ(store["TankState-3"], true);
}

TEST_F(Automation, CorruptStoreIsKeptAsideAndTheGameStartsOnDefaults) {
    std::string garbage(4096, '\x5a');
    std::ofstream(path("broken.db"), std::ios::binary) << garbage;
    Outcome r = run("--frames 1 --store " + path("broken.db") + " --now \"2026-12-23 10:00\" --dump 1:" + path("out.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(json("out.json")["store"]["DiamondAmount"], 1150);
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("broken.db.", 0) == 0 && read(e.path()) == garbage) ++kept;
    EXPECT_EQ(kept, 1);
    EXPECT_NE(r.output.find("broken.db"), std::string::npos) << r.output;
}

TEST_F(Automation, MainMenuOkStartsABattleThatAppearsOnItsHundredAndSecondFrame) {
    // Loading reports back at the end of frame 1; OK in frame 2 replaces the scene, which takes over in
    // frame 3 and so shows its battle layer from frame 3 + 101 = 104.
    Outcome r = run("--store " + path("s.db") + " --now \"2026-12-23 10:00\" --key 2:enter --dump 103:" +
                path("a.json") + " --dump 104:" + path("b.json"));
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

} // namespace
