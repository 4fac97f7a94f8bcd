// The ledger that checks the game's bookkeeping every frame: each kind of fault it must catch,
// injected between two frames of a real run, and the paid change it must let pass.
#include "tools/player/Invariants.h"
#include "data/GameData.h"
#include "tests/engine/io/TempStore.h"
#include "tools/player/GameView.h"
#include "tools/player/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the game for 60 frames; before frame 30 `inject` changes the store the way faulty game code
// would. Until then the main menu is up, or, with `toUpgradeBox`, OK has opened the factory and its
// upgrade box for tank 0 (200 diamonds).
class Injecting : public whole::Controller {
  public:
    Injecting(whole::InvariantChecker& checker, std::function<void(GameData&)> inject, bool toUpgradeBox)
        : mChecker(checker), mInject(std::move(inject)), mToUpgradeBox(toUpgradeBox) {}
    bool beforeFrame(uint64_t frame, std::vector<whole::RemoteKey>& keys) override {
        mChecker.afterFrame(frame - 1);
        if (mToUpgradeBox && (frame == 5 || frame == 10)) {
            keys.push_back({mf::KeyCode::DpadCenter, true});
            keys.push_back({mf::KeyCode::DpadCenter, false});
        }
        if (frame == 30) mInject(*GameData::getInstance());
        return frame <= 60;
    }

  private:
    whole::InvariantChecker& mChecker;
    std::function<void(GameData&)> mInject;
    bool mToUpgradeBox;
};

TEST(Ledger, CatchesEachKindOfBookkeepingFaultAndLetsAPaidChangePass) {
    struct Case {
        const char* what;
        std::function<void(GameData&)> inject;
        const char* fault;                   // expected in a fault's text
        const char* notFault = "store file"; // must be in none
        bool inUpgradeBox = false;
    } cases[] = {
        {"diamonds taken for nothing", [](GameData& d) { d.setDiamondAmount(d.getDiamondAmount() - 30); },
         "diamonds changed by -30 with no cause"},
        {"a tank unlocked for free", [](GameData& d) { d.setTankState(2, true); },
         "tank unlocked without its diamonds"},
        {"a kill paid outside a battle", [](GameData& d) { d.setDiamondAmount(d.getDiamondAmount() + 10); },
         "diamonds changed by 10 with no cause"},
        {"diamonds below zero",
         [](GameData& d) {
             d.setTankState(1, true);
             d.setDiamondAmount(d.getDiamondAmount() - 1300);
         },
         "diamonds below 0"},
        {"a pass beyond the last", [](GameData& d) { d.setPassLevel(21); }, "PassLevel outside 1..20"},
        {"props bought one at a time", [](GameData& d) { d.setPropAmount(0, 1); },
         "PropAmount-0 changed by 1"},
        // The main menu keeps the amount it was built with, so a change under it shows a stale label.
        {"an unlock paid under the main menu",
         [](GameData& d) {
             d.setDiamondAmount(d.getDiamondAmount() - 100);
             d.setTankState(2, true);
         },
         "MainLayer shows 1150 diamonds, the store holds 1050", "without its diamonds"},
        {"props bought and paid",
         [](GameData& d) {
             d.setDiamondAmount(d.getDiamondAmount() - 90);
             d.setPropAmount(0, 3);
         },
         "the store holds 1060", "no cause"},
        {"an upgrade charged other than its box shows",
         [](GameData& d) {
             d.setDiamondAmount(d.getDiamondAmount() - 150);
             d.setTankLevel(0, 2);
         },
         "diamonds changed by -150 with no cause on factory/UpLevelBox", "store file", true},
        {"an upgrade charged what its box shows",
         [](GameData& d) {
             d.setDiamondAmount(d.getDiamondAmount() - 200);
             d.setTankLevel(0, 2);
         },
         "the factory shows tank 0 locked or at another level", "no cause", true},
    };
    for (auto& c : cases) {
        mf::test::TempStore store;
        whole::InvariantChecker checker(store.file());
        checker.sessionStarting();
        Injecting controller(checker, c.inject, c.inUpgradeBox);
        whole::SessionOptions s;
        s.store = store.file();
        s.assets = MOATFALL_TEST_ASSETS;
        whole::runSession(s, controller);
        checker.sessionEnded();
        std::string all;
        for (auto& [what, f] : checker.faults())
            all += what + "\n";
        EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << ":\n" << all;
        EXPECT_EQ(all.find(c.notFault), std::string::npos) << c.what << ":\n" << all;
        EXPECT_EQ(all.find("store file"), std::string::npos) << c.what << ": the disk must hold every write";
    }
}

// Pass 1 from a fresh store holding three props of skill 0: a tank of type 0 on slot 0, then on until
// the teaching box opens over skill 0; in one frame Back cancels the box and OK fires skill 0, paid with
// a prop (the game is right: only the teaching's own skill is free).
class CancelTeachingThenFireWithAProp : public whole::Controller {
  public:
    explicit CancelTeachingThenFireWithAProp(whole::InvariantChecker& checker) : mChecker(checker) {}
    bool beforeFrame(uint64_t frame, std::vector<whole::RemoteKey>& keys) override {
        mChecker.afterFrame(frame - 1);
        auto tap = [&](mf::KeyCode code) {
            keys.push_back({code, true});
            keys.push_back({code, false});
        };
        // The menus into the battle of pass 1, as a player presses them.
        const std::pair<uint64_t, mf::KeyCode> menus[] = {
            {2, mf::KeyCode::Enter}, {3, mf::KeyCode::LeftArrow}, {4, mf::KeyCode::Enter},
            {5, mf::KeyCode::Enter}, {6, mf::KeyCode::DownArrow}, {7, mf::KeyCode::Enter}};
        for (auto& [at, code] : menus)
            if (at == frame) tap(code);
        if (frame > 7 && whole::battleLayer() && whole::takesKeys()) {
            const std::string box = whole::openBox();
            if (mStep == 0 && box.empty()) { // OK on the empty slot 0 opens the build panel
                tap(mf::KeyCode::DpadCenter);
                ++mStep;
            } else if (mStep == 1 && box == "CreateTankBox") { // OK builds its first tank, type 0
                tap(mf::KeyCode::DpadCenter);
                ++mStep;
            } else if (mStep == 2 && box == "UseSkillBox") {
                tap(mf::KeyCode::Back);
                tap(mf::KeyCode::DpadCenter);
                firedAt = frame;
                ++mStep;
            }
        }
        return firedAt == 0 ? frame < 6000 : frame < firedAt + 90;
    }
    uint64_t firedAt = 0;

  private:
    whole::InvariantChecker& mChecker;
    int mStep = 0;
};

TEST(Ledger, ATeachingBoxCancelledAsASkillIsFiredWithAPropIsNoFault) {
    mf::test::TempStore store;
    mf::KeyValueStore::getInstance().setInt("PropAmount-0", 3);
    mf::KeyValueStore::resetInstance();
    whole::InvariantChecker checker(store.file());
    checker.sessionStarting();
    CancelTeachingThenFireWithAProp controller(checker);
    whole::SessionOptions s;
    s.store = store.file();
    s.assets = MOATFALL_TEST_ASSETS;
    whole::runSession(s, controller);
    checker.sessionEnded();
    ASSERT_GT(controller.firedAt, 0u) << "the teaching box never opened";
    EXPECT_EQ(checker.storeInt("PropAmount-0", -1), 2) << "the skill was paid with a prop";
    std::string all;
    for (auto& [what, f] : checker.faults())
        all += what + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

} // namespace
