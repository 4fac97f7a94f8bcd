// The three castle defenders, one per floor: where they stand and how close monsters must come (their
// lines are in the text tables, game::defenderLine).
#pragma once

#include <array>

namespace game {

inline constexpr int kPersonCount = 3;
inline constexpr int kPersonStartHp = 300;
inline constexpr float kShieldSeconds = 4.0f;
inline constexpr const char* kShieldPicture = "gamelayer/shield.png";
// The flinch after a hit: a small step back, and no further hit until it ends.
inline constexpr float kFlinchDistance = 5;
inline constexpr float kFlinchSeconds = 0.1f;

struct PersonInfo {
    float x, y;          // position on the battle layer
    const char* picture; // "gamelayer/person-%d.png" with the index
    float meleeReach;    // a melee monster of this floor attacks at x at most this
    float rangedReach;   // the same for ray-firing monsters
    float rayEndX;       // where a ray towards this defender ends
};

// Indexed by defender index = floor − 1.
inline constexpr std::array<PersonInfo, kPersonCount> kPersons = {{
    {375, 200, "gamelayer/person-0.png", 445, 825, 435},
    {475, 400, "gamelayer/person-1.png", 545, 885, 535},
    {270, 595, "gamelayer/person-2.png", 340, 740, 330},
}};

// The row of a defender index (0..2); nullptr for any other number.
inline constexpr const PersonInfo* personInfo(int index) {
    return index >= 0 && index < kPersonCount ? &kPersons[index] : nullptr;
}

// How long the lines a fall sets off stay on screen.
inline constexpr float kPersonWordSeconds = 2.5f;

// A ray leaves the monster this far left of and above it (the low ray of type 6 from lower still),
// and flies for this long.
inline constexpr float kRayStartX = -40, kRayStartY = 85;
inline constexpr float kLowRayStartX = -135, kLowRayStartY = 65;
inline constexpr float kRaySeconds = 1.0f;
inline constexpr const char* kRayPicture = "csb/ray-0.png";
inline constexpr const char* kExplodingRayPicture = "csb/ray-1.png";
inline constexpr const char* kRayBoomFile = "csb/boom2/2.csb";
// The exploding ray bursts this far below where it lands.
inline constexpr float kRayBoomDrop = 70;

} // namespace game
