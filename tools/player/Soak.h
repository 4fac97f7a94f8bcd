// The soak: hours of game time in one process, headless: whole campaigns won by the scripted player,
// battles lost, revived and restarted by a weak player, and the monkey over the menus and battles,
// round after round, with the resident memory sampled as it goes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace whole {

struct SoakOptions {
    std::string dir; // stores are made here
    std::string assets;
    uint64_t seed = 1;
    double hours = 24; // game time
};

struct SoakSample {
    double gameHours;
    long rssKb;
};

struct SoakReport {
    uint64_t frames = 0;
    int rounds = 0, campaignsWon = 0, battles = 0, battlesWon = 0, battlesLost = 0, revives = 0;
    long faults = 0;
    std::string firstFault;
    std::vector<SoakSample> samples;
    double realSeconds = 0;
    std::string text() const;
};

SoakReport runSoak(const SoakOptions& options);

} // namespace whole
