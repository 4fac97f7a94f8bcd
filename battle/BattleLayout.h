// Where the battle puts things: marker positions, build-panel cases, holes, HUD labels, banner.
#pragma once
#include "engine/core/Types.h"

#include <array>

namespace game {

// Marker position of each battle item: 0-5 the tank slots (left/right column of floors 3, 2, 1),
// 6-11 the skill buttons of tank types 0-5.
inline const std::array<mf::Vec2, 12> kCasePositions = {{{120, 560},
                                                         {1160, 560},
                                                         {120, 360},
                                                         {1160, 360},
                                                         {120, 165},
                                                         {1160, 165},
                                                         {280, 70},
                                                         {425, 70},
                                                         {570, 70},
                                                         {715, 70},
                                                         {860, 70},
                                                         {1005, 70}}};
inline constexpr int kFirstSkillItem = 6;

inline const std::array<mf::Vec2, 3> kTankBoxPositions = {{{440, 235}, {650, 235}, {860, 235}}};

// Skill bar: price label and prop counter of skill i at x = base + step * i.
inline constexpr float kSkillBarX = 270, kSkillBarStep = 145;
inline constexpr float kSkillPriceY = 15, kPropCounterY = 85;
// Prop counters of skills 0-2 sit this far right of their price labels.
inline constexpr float kPropCounterShift = 5;

inline const std::array<mf::Vec2, 2> kConverHoles = {{{270, 140}, {270, 335}}};
inline const std::array<mf::Vec2, 3> kCreateHoles = {{{1020, 240}, {1020, 440}, {1020, 640}}};
inline constexpr int kHoleFrames = 3;
// The three looping pictures of the holes, by frame.
inline constexpr std::array<const char*, kHoleFrames> kConverHolePictures = {
    "gamelayer/hole/converhole-0.png", "gamelayer/hole/converhole-1.png", "gamelayer/hole/converhole-2.png"};
inline constexpr std::array<const char*, kHoleFrames> kCreateHolePictures = {
    "gamelayer/hole/createhole-0.png", "gamelayer/hole/createhole-1.png", "gamelayer/hole/createhole-2.png"};
inline constexpr float kHoleSeconds = 0.15f;

inline const mf::Vec2 kMapPosition{640, 360};
inline const mf::Vec2 kHeartPosition{40, 680};
inline const mf::Vec2 kBloodBarPosition{200, 680};
inline constexpr float kWellenLabelX = 1170;
inline constexpr float kDiamondLabelX = 110;
inline const mf::Vec2 kCutDownPosition{1020, 230};
// Speech bubbles stand this far right of their defender.
inline constexpr float kWordOffsetX = 100;

inline const mf::Vec2 kOkTipStart{-260, 540};
inline const mf::Vec2 kOkTipStep{900, 0};
inline constexpr float kOkTipSeconds = 2.0f;
inline constexpr float kOkTipGoneX = 1280;

inline constexpr float kCutDownSeconds = 1.0f;
inline constexpr float kProductionSeconds = 3.0f;
inline constexpr float kClearWordSeconds = 1.0f;
inline constexpr float kMarkerPulseSeconds = 0.2f;
inline constexpr float kMarkerHighScale = 1.1f;
inline constexpr float kSelectMoveSeconds = 1.0f;
// OK-for-skill hint distance from the marker.
inline constexpr float kOkSkillOffsetX = 125;

// The kill fly-out: a diamond from above the monster to the HUD counter.
inline constexpr float kDiamondTipRise = 100;
inline const mf::Vec2 kDiamondTipTarget{35, 70};
inline constexpr float kDiamondTipSeconds = 1.0f;

// Sum of the three defenders' full hit points, for the blood bar.
inline constexpr float kBloodBarFull = 900;

} // namespace game
