// Every per-type value of the twelve monster types, and the floor geometry monsters walk on.
#pragma once

#include <array>

namespace game {

inline constexpr int kMonsterTypes = 12;
// Types from this one on are bosses: at most one per wave, and it leaves the hole first.
inline constexpr int kFirstBossType = 10;

// How a monster attacks a defender in reach. Rays fly to the defender; the low ray starts lower,
// the exploding one bursts on arrival.
enum class MonsterAttack { Melee, Ray, LowRay, ExplodingRay };

struct MonsterStats {
    const char* file; // animated node file with the "D1" walk and "D2" attack animations
    int hp;           // hit points at creation
    float step;       // pixels walked per frame
    MonsterAttack attack;
    int damage;           // hit points a defender loses per attack
    int attackPeriod;     // frames in reach between two attacks
    int reward;           // diamonds paid for a kill
    const char* boomFile; // animated node file played where it dies
    bool isRanged() const { return attack != MonsterAttack::Melee; }
};

// Indexed by type − 1; types 1-9 are zombies, 10-12 bosses.
inline constexpr std::array<MonsterStats, kMonsterTypes> kMonsterStats = {{
    {"csb/enemy1/1.csb", 120, 1.0f, MonsterAttack::Melee, 8, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy2/2.csb", 160, 1.0f, MonsterAttack::Melee, 3, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy3/3.csb", 220, 1.0f, MonsterAttack::Melee, 3, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy4/4.csb", 240, 1.0f, MonsterAttack::Melee, 8, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy5/5.csb", 240, 1.5f, MonsterAttack::Melee, 3, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy6/6.csb", 300, 1.0f, MonsterAttack::LowRay, 8, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy7/7.csb", 100, 1.5f, MonsterAttack::ExplodingRay, 9, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy8/8.csb", 400, 1.0f, MonsterAttack::Melee, 8, 40, 10, "csb/boom1/1.csb"},
    {"csb/enemy9/9.csb", 350, 1.0f, MonsterAttack::Melee, 8, 40, 10, "csb/boom1/1.csb"},
    {"csb/boss1/1.csb", 550, 1.0f, MonsterAttack::Melee, 15, 25, 15, "csb/boom1/1.csb"},
    {"csb/boss2/2.csb", 600, 1.0f, MonsterAttack::Melee, 10, 25, 15, "csb/boom2/2.csb"},
    {"csb/boss3/3.csb", 700, 1.0f, MonsterAttack::Ray, 5, 25, 15, "csb/boom2/2.csb"},
}};

// The row of a monster type (1..12); nullptr for any other number.
inline constexpr const MonsterStats* monsterStats(int type) {
    return type >= 1 && type <= kMonsterTypes ? &kMonsterStats[type - 1] : nullptr;
}

struct FloorPoint {
    float x, y;
};

// Right end of each floor, indexed by floor − 1: where a monster of that floor comes out of its
// hole, and where a monster conveyed up from the floor below reappears.
inline constexpr std::array<FloorPoint, 3> kConveyTargets = {{{1020, 155}, {1020, 350}, {1020, 550}}};

// At or left of this x a monster has reached the end of its floor.
inline constexpr float kMonsterLeftLimit = 270;
// The drop out of the hole after each convey.
inline constexpr float kConveyDrop = 20;
inline constexpr float kConveySeconds = 1.0f;
inline constexpr float kIceSeconds = 4.0f;

inline constexpr const char* kHurtNumberFont = "gamelayer/hurtnumber.fnt";
// The diamond a killed monster drops, flying to the diamond counter.
inline constexpr const char* kDiamondTipPicture = "gamelayer/diamond.png";
inline constexpr float kHurtNumberOffsetY = 10;
inline constexpr float kHurtNumberRise = 50;
inline constexpr float kHurtNumberSeconds = 1.0f;

} // namespace game
