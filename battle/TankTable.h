// Every per-type value of the six tank types that the battle reads: files, bullet spawn, hit boxes,
// skill effects. Names, prices and base statistics shared with the menus live in data/GameTables.h.
#pragma once

#include "data/GameTables.h"

#include <array>

namespace game {

struct TankInfo {
    const char* file;                  // animated node file: "D1" idle (looping), "D2" firing (once)
    const char* bulletPicture;         // what its bullets look like
    const char* skillIcon;             // the skill button picture, also shown beside the built tank
    const char* skillEffect;           // the full-screen effect of its skill
    float muzzleX, muzzleY;            // where a bullet starts, from the tank's position
    float hitHalfWidth, hitHalfHeight; // half sizes of its bullets' hit box
};

// Indexed by tank type 0..5; types 0-2 stand on the left slots and fire to the right, 3-5 the other way.
inline constexpr std::array<TankInfo, kTankTypes> kTanks = {{
    {"csb/tank1/1.csb", "tankbullet/bullet-0.png", "gamelayer/skill-0.png", "csb/effect1/1.csb", 20, 50,
     13.5f, 7},
    {"csb/tank2/2.csb", "tankbullet/bullet-1.png", "gamelayer/skill-1.png", "csb/effect2/2.csb", 20, 50, 22,
     22},
    {"csb/tank3/3.csb", "tankbullet/bullet-2.png", "gamelayer/skill-2.png", "csb/effect3/3.csb", 20, 50, 48,
     15},
    {"csb/tank4/4.csb", "tankbullet/bullet-3.png", "gamelayer/skill-3.png", "csb/effect4/4.csb", -20, 50, 15,
     14.5f},
    {"csb/tank5/5.csb", "tankbullet/bullet-4.png", "gamelayer/skill-4.png", "csb/effect5/5.csb", -20, 50, 8,
     8},
    {"csb/tank6/6.csb", "tankbullet/bullet-5.png", "gamelayer/skill-5.png", "csb/effect6/6.csb", -20, 50,
     12.5f, 12},
}};

// The row of a tank type (0..5); nullptr for any other number.
inline constexpr const TankInfo* tankInfo(int type) {
    return type >= 0 && type < kTankTypes ? &kTanks[static_cast<size_t>(type)] : nullptr;
}

// The skill icon beside a built tank, from its slot: left of a left-column tank, right of a right one.
inline constexpr float kTankIconLeftX = -85, kTankIconRightX = 90, kTankIconY = 40;

// The fire interval of a type is this many frames per point of its tank speed.
inline constexpr int kFramesPerSpeedPoint = 3;

// The type-5 burst: three extra shots, one every 0.2 s, after each regular shot.
inline constexpr int kBurstType = 5;
inline constexpr int kBurstShots = 3;
inline constexpr float kBurstSeconds = 0.2f;

// A bullet flies this many pixels per frame horizontally and settles this far above its target.
inline constexpr float kBulletStep = 3;
inline constexpr float kBulletSettleHigh = 46, kBulletSettleLow = 42;

// A monster's hit box: 60 wide, 170 high, centred on its position.
inline constexpr float kMonsterHitHalfWidth = 30, kMonsterHitHalfHeight = 85;

} // namespace game
