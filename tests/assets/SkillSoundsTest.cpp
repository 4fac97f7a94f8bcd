// Each tank's skill sounds like its own: the six casts (and the six landings) differ pairwise in the
// spread of their energy over frequency, not only in a tone laid over one shared sound.
#include "engine/audio/EffectSound.h"
#include "tests/assets/Fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The level of a 16-bit mono effect in 24 bands of a third of an octave each from 125 Hz (the root of
// the energy summed over its Hann-windowed 2048-sample frames).
std::vector<double> bandLevels(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    mf::EffectSound sound;
    std::string fault;
    EXPECT_TRUE(mf::parseWav(bytes, sound, fault)) << file << ": " << fault;
    const size_t data = bytes.size() - sound.samples * 2;
    constexpr size_t kFrame = 2048;
    std::vector<double> energy(24, 1e-9);
    for (size_t start = 0; start + kFrame <= sound.samples; start += kFrame / 2) {
        std::vector<std::complex<double>> frame(kFrame);
        for (size_t i = 0; i < kFrame; ++i) {
            const auto lo = uint8_t(bytes[data + 2 * (start + i)]),
                       hi = uint8_t(bytes[data + 2 * (start + i) + 1]);
            frame[i] = (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / kFrame)) * int16_t(lo | hi << 8);
        }
        mf::test::fft(frame, false);
        for (size_t k = 1; k < kFrame / 2; ++k) {
            const int band =
                static_cast<int>(std::floor(3 * std::log2(double(k) * sound.rate / kFrame / 125.0)));
            if (band >= 0 && band < 24) energy[size_t(band)] += std::norm(frame[k]);
        }
    }
    for (double& e : energy)
        e = std::sqrt(e);
    return energy;
}

// How alike two band profiles are: the cosine of their angle, 1 for the same spread at any level.
double alike(const std::vector<double>& a, const std::vector<double>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST(SkillSounds, EachTanksCastAndLandingAreItsOwn) {
    for (const char* kind : {"skill-cast", "skill-land"}) {
        std::vector<std::vector<double>> spectra;
        for (int skill = 0; skill < 6; ++skill)
            spectra.push_back(bandLevels(fs::path(MOATFALL_TEST_ASSETS) / "sound" /
                                         (std::string(kind) + "-" + std::to_string(skill) + ".wav")));
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b) {
                const double r = alike(spectra[size_t(a)], spectra[size_t(b)]);
                // One swoosh in six colours came to 0.58 to 0.96; the landings lie at 0.17 to 0.81.
                EXPECT_LT(r, 0.9) << kind << " " << a << " and " << b;
            }
    }
}

} // namespace
