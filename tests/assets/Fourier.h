// Test helper: an in-place radix-2 FFT for the sound tests (the size a power of two).
#pragma once
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace mf::test {

inline void fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    // Bit-reversal order: j counts up with its carry running down from the top bit, so for n = 8
    // it goes 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2 * M_PI / double(len) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                // Both values are copied before either slot is overwritten, which lets the
                // transform run in place.
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    // Only the inverse scales, so a forward spectrum's energy is n times that of its samples.
    if (inverse)
        for (auto& v : a)
            v /= double(n);
}

} // namespace mf::test
