// The wave script: spot checks of waves that the battle relies on, the waves per pass, and safe reads.
#include "battle/WaveTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The types of a wave in slot order, up to the first empty slot.
std::vector<int> wave(int pass, int w) {
    std::vector<int> types;
    for (int slot = 0; slot < game::kWaveSlots && game::waveSlot(pass, w, slot) != 0; ++slot)
        types.push_back(game::waveSlot(pass, w, slot));
    return types;
}

using V = std::vector<int>;

TEST(WaveTable, SpotChecksOfWaves) {
    struct Case {
        int pass, wave;
        V types;
    };
    const Case cases[] = {
        {1, 1, {1}},
        {1, 2, {2, 1}},
        {1, 3, {2, 4, 2, 1, 2}},
        {1, 4, {2, 2, 2, 2, 2, 2, 2, 2, 12}},
        {2, 3, {4, 3, 2}},
        {3, 3, {4, 4, 6, 2, 2, 1, 6, 6}},
        {4, 4, {10}},
        {6, 2, {6, 2, 2, 2, 2, 6}},
        {6, 5, {12}},
        {12, 2, {6, 6, 6, 6, 6, 6}},
        {12, 6, {12}},
        {16, 1, {2, 2, 12, 2, 2, 2}},
        {19, 3, {9, 9, 9, 9, 3, 3, 5, 4, 6, 6, 7, 7, 7, 7}},
        {19, 5, {6, 6, 6, 6, 7, 7, 7, 7, 6, 6, 6, 6, 7, 7, 7, 7}},
        {20, 4, {9, 8, 8, 7, 7, 6, 4, 7, 7, 4, 7, 7, 6, 6, 6, 9, 9, 9}},
        {20, 5, {8, 8, 8, 6, 7, 7, 9, 9, 4, 4, 5, 5, 4, 5, 8, 8, 8, 7, 7, 6, 6, 6}},
        {20, 6, {6, 6, 6, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wave(c.pass, c.wave), c.types) << "pass " << c.pass << " wave " << c.wave;
    // The longest wave fills every slot.
    EXPECT_EQ(game::waveSlot(20, 5, 21), 6);
}

TEST(WaveTable, WavesPerPassMatchTheWavesWritten) {
    const int counts[] = {4, 4, 3, 4, 5, 5, 4, 5, 5, 4, 5, 6, 4, 5, 6, 4, 5, 6, 5, 6};
    for (int pass = 1; pass <= 20; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(game::waveCount(pass), counts[pass - 1]);
        // Every played wave has monsters, every wave past the count is empty, and no list has a gap.
        for (int w = 1; w <= game::kMaxWaves; ++w) {
            EXPECT_EQ(wave(pass, w).empty(), w > counts[pass - 1]) << "wave " << w;
            for (int slot = static_cast<int>(wave(pass, w).size()); slot < game::kWaveSlots; ++slot)
                EXPECT_EQ(game::waveSlot(pass, w, slot), 0) << "wave " << w << " slot " << slot;
        }
    }
}

TEST(WaveTable, OnlyKnownTypesAndNoType11) {
    for (int pass = 1; pass <= 20; ++pass)
        for (int w = 1; w <= game::kMaxWaves; ++w)
            for (int type : wave(pass, w)) {
                EXPECT_GE(type, 1);
                EXPECT_LE(type, 12);
                EXPECT_NE(type, 11) << "pass " << pass << " wave " << w;
            }
}

TEST(WaveTable, ReadsOutsideTheTableGiveZero) {
    struct Case {
        int pass, wave, slot;
    };
    const Case cases[] = {{0, 1, 0},  {21, 1, 0}, {-1, 1, 0},  {1, 0, 0},       {1, 7, 0},
                          {1, 1, -1}, {1, 1, 22}, {20, 6, 22}, {1000000, 1, 0}, {1, -1000000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(game::waveSlot(c.pass, c.wave, c.slot), 0) << c.pass << "/" << c.wave << "/" << c.slot;
    for (int pass : {0, 21, -5})
        EXPECT_EQ(game::waveCount(pass), 0) << pass;
}

} // namespace
