// The ledger that checks the game's bookkeeping every frame: each kind of fault it must catch,
// injected between two frames of a real run, and the paid change it must let pass.
#include "tools/player/Invariants.h"
#include "data/GameData.h"
#include "tests/io/TempStore.h"
#include "tools/player/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the game for 60 frames; before frame 30 (the main menu is up) `inject` changes the store
// the way faulty game code would.
class Injecting : public whole::Controller {
  public:
    Injecting(whole::InvariantChecker& checker, std::function<void(GameData&)> inject)
        : mChecker(checker), mInject(std::move(inject)) {}
    bool beforeFrame(uint64_t frame, std::vector<whole::RemoteKey>&) override {
        mChecker.afterFrame(frame - 1);
        if (frame == 30) mInject(*GameData::getInstance());
        return frame <= 60;
    }

  private:
    whole::InvariantChecker& mChecker;
    std::function<void(GameData&)> mInject;
};

TEST(Ledger, CatchesEachKindOfBookkeepingFaultAndLetsAPaidChangePass) {
    struct Case {
        const char* what;
        std::function<void(GameData&)> inject;
        const char* fault;                   // expected in a fault's text
        const char* notFault = "store file"; // must be in none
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
    };
    for (auto& c : cases) {
        mf::test::TempStore store;
        whole::InvariantChecker checker(store.file());
        checker.sessionStarting();
        Injecting controller(checker, c.inject);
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

} // namespace
