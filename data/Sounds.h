// The game's sound effects: which file each event plays and how much it matters when voices run short.
#pragma once
#include <string>
#include <vector>

enum class Sound {
    Shot, // numbered by tank type
    BulletHit,
    MonsterExplosion,
    BossExplosion,
    DiamondArrives,
    TankBuilt,
    Purchase,
    NotEnoughDiamonds,
    SkillCast,    // numbered by skill
    SkillLands,   // numbered by skill
    SkillRefused, // asked for while another skill plays
    BossArrives,
    DefenderHit,
    DefenderFalls,
    Revive,
    CountdownTick,
    WaveBanner,
    Victory,
    Defeat,
    MarkerMove,
    Ok,
    Back,
    BoxOpens,
};

// Starts the effect of an event (`number`: the tank type or skill of a numbered one).
void playSound(Sound sound, int number = 0);
// Reads the files of an event (every number of a numbered one) now, so its first start reads nothing.
void loadSoundAhead(Sound sound);
// Every effect file the game can play, numbered ones with each number.
std::vector<std::string> soundFiles();
