// The shared random generator: inclusive bounds, every value reachable, unbiased, reproducible per seed.
#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

std::vector<int> draw(uint64_t seed, int n, int lo, int hi) {
    mf::seedRandom(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(mf::randomInt(lo, hi));
    return out;
}

TEST(RandomTest, StaysInsideTheClosedRangeAndReachesEveryValue) {
    struct Range {
        int lo, hi;
    } ranges[] = {{1, 12}, {0, 1}, {-3, 3}, {7, 7}, {0, 2}};
    mf::seedRandom(1);
    for (auto r : ranges) {
        SCOPED_TRACE(testing::Message() << "[" << r.lo << ", " << r.hi << "]");
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = mf::randomInt(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LE(v, r.hi);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.hi - r.lo + 1));
    }
}

TEST(RandomTest, ExtremeAndReversedRanges) {
    mf::seedRandom(3);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        int v = mf::randomInt(INT_MIN, INT_MAX); // a span of 2^32 must not overflow
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
    for (int i = 0; i < 50; ++i) {
        int v = mf::randomInt(5, 2);
        EXPECT_TRUE(v >= 2 && v <= 5) << v;
    }
}

TEST(RandomTest, SpreadIsEven) {
    // Three buckets do not divide 2^64: a plain modulo or a float scale would tilt this.
    auto values = draw(99, 60000, 0, 2);
    int counts[3] = {};
    for (int v : values)
        ++counts[v];
    for (int c : counts)
        EXPECT_NEAR(c, 20000, 600);
}

TEST(RandomTest, ASeedGivesTheSameSequenceEverywhere) {
    EXPECT_EQ(draw(42, 200, 1, 9), draw(42, 200, 1, 9));
    EXPECT_NE(draw(42, 200, 1, 9), draw(43, 200, 1, 9));
    // Fixed numbers: a different generator or range reduction on some platform shows up here.
    EXPECT_EQ(draw(42, 10, 1, 12), (std::vector<int>{7, 7, 6, 6, 5, 1, 11, 4, 11, 6}));
    EXPECT_EQ(draw(0, 6, 0, 1000000), (std::vector<int>{486501, 818897, 30303, 725611, 255010, 892288}));
}

} // namespace
