// The shared generator: xoshiro256** seeded by splitmix64, with an unbiased range reduction, so a seed
// gives the same numbers on every machine and compiler.
#include "engine/io/Random.h"

#include "engine/core/EngineState.h"

#include <utility>

namespace mf {

namespace {

constexpr uint64_t kDefaultSeed = 0x4d6f617466616c6cULL;

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

struct Xoshiro256 {
    uint64_t s[4];

    void seed(uint64_t n) {
        // splitmix64 never yields four zero words in a row, the one state xoshiro cannot leave.
        for (auto& w : s)
            w = splitmix64(n);
    }

    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

struct RandomPart : EnginePart {
    Xoshiro256 generator = [] {
        Xoshiro256 x{};
        x.seed(kDefaultSeed);
        return x;
    }();
};

Xoshiro256& generator() {
    return EngineState::get<RandomPart>(EngineState::Part::Random).generator;
}

} // namespace

std::unique_ptr<EnginePart> makeRandomPart() {
    return std::make_unique<RandomPart>();
}

int randomInt(int min, int max) {
    if (min > max) std::swap(min, max);
    // The span of two ints always fits in 64 bits (at most 2^32).
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
    // Reject the top partial block of 2^64 so every residue is equally likely.
    const uint64_t limit = -span % span; // == 2^64 mod span
    uint64_t v;
    do {
        v = generator().next();
    } while (v < limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

void seedRandom(uint64_t seed) {
    generator().seed(seed);
}

} // namespace mf
