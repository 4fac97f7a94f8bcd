// The scripted player: plays the real game from a fresh store through remote keys only, pass after
// pass, the way a careful player would: spends its diamonds in the tank factory, picks the newest
// pass, starts from the recommend screen, builds every tank it owns, fires skills when several
// monsters are near the castle, takes the victory gift and revives when it can pay.
#pragma once
#include "tools/player/Invariants.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace whole {

struct PlayerOptions {
    std::string store;
    std::string assets;
    uint64_t seed = 1;
    uint64_t maxFrames = 6'000'000; // 27 hours of game time
    int maxAttemptsPerPass = 6;     // more lost battles on one pass than this: stuck
    int lastPass = 20;              // stop once this pass is won
    bool shop = true;               // spend diamonds in the factory
    int maxTanks = 6;               // tanks built per battle
    std::string soundLog;           // the effects started, as --sound-log writes them; "" for none
    std::string frameTimes;         // the frames' times, as --frame-times writes them; "" for none
    // After a lost battle that was not revived: start the pass again instead of going to the menus.
    bool restartAfterDefeat = false;
    // Called after every frame has been checked, with what the game then shows and stores.
    std::function<void(uint64_t frame, const InvariantChecker& shown)> afterFrame;
};

// One battle, from the battle layer's first frame to leaving it.
struct BattleRecord {
    int pass = 0;
    int attempt = 0;
    bool won = false;
    double seconds = 0;     // game time in the battle
    int diamondsBefore = 0; // when the battle layer was built (after building nothing yet)
    int diamondsAfter = 0;  // when the battle was left (victory gift included)
    int defendersLost = 0;
    int revives = 0;
    int skills = 0;
    int tanks = 0;
    std::string boughtBefore; // what the factory sold before this battle
};

struct PlayerReport {
    std::vector<BattleRecord> battles;
    uint64_t frames = 0;
    bool wonAll = false; // the last pass asked for was won
    std::string stuck;   // why it stopped, when it did not win pass 20
    std::map<std::string, Fault> faults;
    std::map<std::string, long> causes;
};

PlayerReport runPlayer(const PlayerOptions& options);
class Controller;
// The player's decisions alone, for another controller to hand the remote to now and then; it
// leaves the per-frame checks to that controller and records its battles in `report`.
std::unique_ptr<Controller> makeGuide(const PlayerOptions& options, InvariantChecker& checker,
                                      PlayerReport& report);
// The report as Markdown: one row per battle and a summary per pass.
std::string formatPlayerReport(const PlayerReport& report, const std::string& command);
// A PNG chart of the diamonds and the game time over the passes won.
bool drawPlayerChart(const PlayerReport& report, const std::string& file);

} // namespace whole
