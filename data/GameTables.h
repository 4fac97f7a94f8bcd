// Built-in tables shared by several screens: prices, base tank statistics (the names are in the text
// tables, data/Texts.h).
#pragma once
#include <array>

namespace game {

inline constexpr int kTankTypes = 6;
inline constexpr std::array<int, kTankTypes> kTankBaseHurt = {6, 15, 8, 13, 20, 10};
inline constexpr std::array<int, kTankTypes> kTankBaseSpeed = {20, 22, 25, 18, 30, 80};
// One table for two prices: building a tank of a type, and one use of its skill without a prop.
inline constexpr std::array<int, kTankTypes> kTankPrice = {30, 30, 30, 30, 30, 30};
inline constexpr std::array<int, kTankTypes> kTankUnlockPrice = {200, 150, 100, 150, 150, 150};
inline constexpr int kRevivePrice = 300;
// Skill props sold in threes, by offer; the purchase box names an offer by its number + 1.
inline constexpr int kPropOffers = 2;
inline constexpr std::array<int, kPropOffers> kPropPrices = {90, 100};
// Node name of the counter of skill k's props, on the battle and the recommend screen.
inline constexpr const char* kPropLabel = "PropLabel-%d";
inline constexpr int kVictoryGift = 80;
inline constexpr int kDailyGift = 150;
inline constexpr int kPassCount = 20;
inline constexpr int kTankMaxLevel = 4;

} // namespace game
