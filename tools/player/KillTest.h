// Crash safety end to end: the scripted player's session is killed (SIGKILL) at a random frame, many
// times over one store; every restart must open, and no diamonds, unlocks, levels or props that the
// game had shown may be missing from the store afterwards.
#pragma once
#include <cstdint>
#include <string>

namespace whole {

struct KillOptions {
    std::string store;
    std::string assets;
    uint64_t seed = 1;
    int runs = 100;
    uint64_t maxKillFrame = 12000; // each run is killed at a frame from 30 to this
};

struct KillReport {
    int runs = 0, opened = 0, exact = 0, oneFrameAhead = 0, lost = 0, exitedEarly = 0;
    uint64_t framesPlayed = 0;
    int passLevel = 0, diamonds = 0;
    std::string firstLoss; // what was missing, the first time
    std::string text() const;
};

KillReport runKillTest(const KillOptions& options);

} // namespace whole
