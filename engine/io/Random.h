// The shared random generator: a uniform integer in a closed range; seedable for reproducible runs.
#pragma once
#include <cstdint>

namespace mf {

// Uniform integer in [min, max] inclusive. Deterministic for a given seed on every machine.
int randomInt(int min, int max);
void seedRandom(uint64_t seed);

} // namespace mf
