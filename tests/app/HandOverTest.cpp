// Hand-overs driven through the real binary with keys that arrive together in one frame.
#include "tests/app/BinaryRun.h"

#include <string>

namespace {

using mf::test::findChild;
using mf::test::Outcome;

// From a fresh start to the recommend screen's start button: OK on the main menu's start, Left to the
// factory's start item and OK, OK on pass 1, Down.
constexpr const char* kToRecommendStart =
    "--key 2:enter --key 3:left --key 4:enter --key 5:enter --key 6:down";

class HandOver : public mf::test::BinaryRun {
  protected:
    Outcome play(const std::string& keys, const std::string& dumps) {
        return run("--store " + path("s.db") + " --now \"2026-12-23 10:00\" " + keys + " " + dumps);
    }
};

TEST_F(HandOver, TwoOkReleasesInOneFrameStartOneBattle) {
    // Return and keypad Enter let go together, or one key reported twice: the recommend screen's start
    // button hands over once.
    for (const char* second : {"enter", "return", "dpad-center"}) {
        Outcome r =
            play(std::string("--frames 400 ") + kToRecommendStart + " --key 250:enter --key 250:" + second,
                 "--dump 260:" + path("a.json") + " --dump 400:" + path("b.json"));
        ASSERT_EQ(r.status, 0) << second << "\n" << r.output;
        auto a = json("a.json")["scene"], b = json("b.json")["scene"];
        EXPECT_EQ(a["class"], "GameScene") << second;
        auto* layer = findChild(b, "GameLayer");
        ASSERT_TRUE(layer) << second;
        EXPECT_EQ((*layer)["keyboard"], true);
    }
}

TEST_F(HandOver, AKeyChordActsOnceAndTheNextScreenTakesTheFollowingFrame) {
    // OK twice in frame 2 on the main menu: the factory opens and the second OK is not taken as OK on
    // its first tank; an OK in frame 3 is.
    Outcome r = play("--key 2:enter --key 2:return", "--dump 2:" + path("chord.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto chord = json("chord.json");
    auto* factory = findChild(chord["scene"], "FactoryLayer");
    ASSERT_TRUE(factory);
    EXPECT_EQ((*factory)["keyboard"], true);
    EXPECT_FALSE(findChild(*factory, "UpLevelBox"));
    r = play("--key 2:enter --key 2:return --key 3:enter", "--dump 3:" + path("next.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto next = json("next.json");
    factory = findChild(next["scene"], "FactoryLayer");
    ASSERT_TRUE(factory);
    EXPECT_TRUE(findChild(*factory, "UpLevelBox"));
}

TEST_F(HandOver, TwoOksOnTheExitBoxLeaveOnceAndThePassSelectionTakesKeys) {
    // Into a battle, Back opens the exit box, two OKs in one frame confirm it. The start scene that
    // follows must be the only one: its pass selection gets its keys and leads on into the next battle.
    Outcome r = play(std::string(kToRecommendStart) +
                         " --key 7:enter --key 200:back --key 300:enter --key 300:enter --key 310:enter"
                         " --key 312:down --key 314:enter",
                     "--dump 305:" + path("menu.json") + " --dump 320:" + path("battle.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    auto menu = json("menu.json");
    EXPECT_EQ(menu["scene"]["class"], "StartScene");
    EXPECT_EQ(menu["store"]["EnterStartSceneState"], 0);
    EXPECT_FALSE(findChild(menu["scene"], "LoadLayer"));
    auto* pass = findChild(menu["scene"], "PassLayer");
    ASSERT_TRUE(pass);
    EXPECT_EQ((*pass)["keyboard"], true);
    EXPECT_EQ(json("battle.json")["scene"]["class"], "GameScene");
}

} // namespace
