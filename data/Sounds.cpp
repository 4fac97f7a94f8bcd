// The one table of the game's sound effects. Priorities decide who gives way when all voices play:
// the jingles and what changes the battle's course above the chatter of shots and hits.
#include "data/Sounds.h"

#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/audio/Music.h"
#include "engine/audio/SoundEffects.h"

#include <array>

namespace {

// How loud each class of event plays (before the effects' volume): the battle's constant chatter well
// under the music, what the player does above it, the big moments above all.
enum class Level { Chatter, Action, Big };
constexpr float kLevelGain[] = {0.2f, 0.7f, 1.0f};

// What an effect does to the music: the jingles that end a battle play alone, and a revive brings the
// battle's music back.
enum class MusicCue { None, Hold, Resume };

struct SoundEntry {
    Sound sound;
    const char* file; // with "%d" for a numbered effect
    int count;        // how many numbers a numbered effect has; 1 otherwise
    int priority;
    Level level;
    MusicCue music = MusicCue::None;
};

constexpr std::array<SoundEntry, 23> kSounds = {{
    {Sound::Shot, "sound/shot-%d.wav", game::kTankTypes, 2, Level::Chatter},
    {Sound::BulletHit, "sound/hit.wav", 1, 1, Level::Chatter},
    {Sound::MonsterExplosion, "sound/explode-monster.wav", 1, 4, Level::Chatter},
    {Sound::BossExplosion, "sound/explode-boss.wav", 1, 6, Level::Big},
    {Sound::DiamondArrives, "sound/diamond.wav", 1, 3, Level::Chatter},
    {Sound::TankBuilt, "sound/tank-built.wav", 1, 6, Level::Action},
    {Sound::Purchase, "sound/purchase.wav", 1, 6, Level::Action},
    {Sound::NotEnoughDiamonds, "sound/no-diamonds.wav", 1, 6, Level::Action},
    {Sound::SkillCast, "sound/skill-cast-%d.wav", game::kTankTypes, 7, Level::Big},
    {Sound::SkillLands, "sound/skill-land-%d.wav", game::kTankTypes, 7, Level::Big},
    {Sound::SkillRefused, "sound/skill-refused.wav", 1, 6, Level::Action},
    {Sound::BossArrives, "sound/boss-arrives.wav", 1, 7, Level::Big},
    {Sound::DefenderHit, "sound/defender-hit.wav", 1, 3, Level::Chatter},
    {Sound::DefenderFalls, "sound/defender-fall.wav", 1, 8, Level::Big},
    {Sound::Revive, "sound/revive.wav", 1, 8, Level::Big, MusicCue::Resume},
    {Sound::CountdownTick, "sound/tick.wav", 1, 5, Level::Action},
    {Sound::WaveBanner, "sound/wave.wav", 1, 6, Level::Action},
    {Sound::Victory, "sound/victory.wav", 1, 9, Level::Big, MusicCue::Hold},
    {Sound::Defeat, "sound/defeat.wav", 1, 9, Level::Big, MusicCue::Hold},
    {Sound::MarkerMove, "sound/move.wav", 1, 5, Level::Action},
    {Sound::Ok, "sound/ok.wav", 1, 5, Level::Action},
    {Sound::Back, "sound/back.wav", 1, 5, Level::Action},
    {Sound::BoxOpens, "sound/box-open.wav", 1, 5, Level::Action},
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
    mf::SoundEffects::getInstance().play(fileOf(e, number), e.priority,
                                         kLevelGain[static_cast<size_t>(e.level)]);
    if (e.music == MusicCue::Hold) mf::music().hold();
    if (e.music == MusicCue::Resume) mf::music().resume();
}

void loadSoundAhead(Sound sound) {
    const SoundEntry& e = entry(sound);
    for (int n = 0; n < e.count; ++n)
        mf::SoundEffects::getInstance().preload(fileOf(e, n));
}

std::vector<std::string> soundFiles() {
    std::vector<std::string> files;
    for (const SoundEntry& e : kSounds)
        for (int n = 0; n < e.count; ++n)
            files.push_back(fileOf(e, n));
    return files;
}
