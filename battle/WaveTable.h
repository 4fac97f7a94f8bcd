// Accessors for the wave script of the 20 passes: monster types per pass, wave and slot.
#pragma once

#include "data/GameTables.h"

namespace game {

inline constexpr int kMaxWaves = 6;
inline constexpr int kWaveSlots = 22;

// The monster type (1..12) in a slot of a wave, 0 for an empty slot. Pass 1..20, wave 1..6,
// slot 0..21; anything outside those ranges reads as 0.
int waveSlot(int pass, int wave, int slot);
// Number of waves of a pass (1..20); 0 outside that range.
int waveCount(int pass);

} // namespace game
