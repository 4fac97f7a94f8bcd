// The one table of the game's sound effects. Priorities decide who gives way when all voices play:
// the jingles and what changes the battle's course above the chatter of shots and hits.
#include "data/Sounds.h"

#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/audio/SoundEffects.h"

#include <array>

namespace {

struct SoundEntry {
    Sound sound;
    const char* file; // with "%d" for a numbered effect
    int count;        // how many numbers a numbered effect has; 1 otherwise
    int priority;
};

constexpr std::array<SoundEntry, 21> kSounds = {{
    {Sound::Shot, "sound/shot-%d.wav", game::kTankTypes, 2},
    {Sound::BulletHit, "sound/hit.wav", 1, 1},
    {Sound::MonsterExplosion, "sound/explode-monster.wav", 1, 4},
    {Sound::BossExplosion, "sound/explode-boss.wav", 1, 6},
    {Sound::DiamondArrives, "sound/diamond.wav", 1, 3},
    {Sound::TankBuilt, "sound/tank-built.wav", 1, 6},
    {Sound::Purchase, "sound/purchase.wav", 1, 6},
    {Sound::NotEnoughDiamonds, "sound/no-diamonds.wav", 1, 6},
    {Sound::SkillCast, "sound/skill-cast-%d.wav", game::kTankTypes, 7},
    {Sound::SkillLands, "sound/skill-land-%d.wav", game::kTankTypes, 7},
    {Sound::DefenderHit, "sound/defender-hit.wav", 1, 3},
    {Sound::DefenderFalls, "sound/defender-fall.wav", 1, 8},
    {Sound::Revive, "sound/revive.wav", 1, 8},
    {Sound::CountdownTick, "sound/tick.wav", 1, 5},
    {Sound::WaveBanner, "sound/wave.wav", 1, 6},
    {Sound::Victory, "sound/victory.wav", 1, 9},
    {Sound::Defeat, "sound/defeat.wav", 1, 9},
    {Sound::MarkerMove, "sound/move.wav", 1, 5},
    {Sound::Ok, "sound/ok.wav", 1, 5},
    {Sound::Back, "sound/back.wav", 1, 5},
    {Sound::BoxOpens, "sound/box-open.wav", 1, 5},
}};

// Looked up by the event's number: the rows stand in the order of the events.
static_assert([] {
    for (size_t i = 0; i < kSounds.size(); ++i)
        if (kSounds[i].sound != static_cast<Sound>(i)) return false;
    return true;
}());

const SoundEntry& entry(Sound sound) {
    return kSounds[static_cast<size_t>(sound)];
}

std::string fileOf(const SoundEntry& e, int number) {
    return e.count > 1 ? numbered(e.file, number) : e.file;
}

} // namespace

void playSound(Sound sound, int number) {
    const SoundEntry& e = entry(sound);
    if (number < 0 || number >= e.count) return;
    mf::SoundEffects::getInstance().play(fileOf(e, number), e.priority);
}

std::vector<std::string> soundFiles() {
    std::vector<std::string> files;
    for (const SoundEntry& e : kSounds)
        for (int n = 0; n < e.count; ++n)
            files.push_back(fileOf(e, n));
    return files;
}
