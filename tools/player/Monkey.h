// The monkey: a seeded random stream of remote keys (every code of the key table, the codes no
// screen uses and codes nobody defined; taps, presses and releases apart, bursts, chords of two and
// three keys in one frame, long holds, a key on every frame of the loading screens) played into the
// real game from a fresh store, run after run, with the invariants checked every frame and soft-locks
// looked for.
#pragma once
#include "tools/player/Invariants.h"

#include <cstdint>
#include <map>
#include <string>

namespace whole {

struct MonkeyOptions {
    std::string store;
    std::string assets;
    uint64_t seed = 1;
    uint64_t frames = 100000;
    // A screen that takes no keys for this long is a soft-lock (the longest wait, the main menu's
    // opening picture, is 180 frames).
    uint64_t softLockFrames = 900;
    // Every this many frames, when keys are taken, Back is sent alone and must change the screen.
    uint64_t probeEvery = 4000;
    // When set, each session that found a fault leaves here the store it started from, its keys as
    // a key script and the command that replays it with the game binary.
    std::string findings;
    bool keepEverySession = false; // keep every session there, faults or not
    bool trace = false;            // every store write to stderr, with its session and frame
    // Now and then the scripted player takes the remote for a while (by turns a weak one, the full
    // one and one that builds nothing), so that the keys also fall on won, lost and revived battles
    // and the skill teaching.
    bool guided = false;
};

struct MonkeyReport {
    uint64_t frames = 0, sessions = 0, endedByGame = 0, keyEvents = 0, probes = 0, logLines = 0,
             guidedFrames = 0;
    std::map<std::string, long> screens; // frames spent per screen and open box
    std::map<std::string, long> causes;  // diamond changes by cause
    std::map<std::string, Fault> faults;
};

MonkeyReport runMonkey(const MonkeyOptions& options);
std::string formatReport(const MonkeyReport& report);

} // namespace whole
