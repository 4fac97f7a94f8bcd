// The sound effects the generator writes for the browser's download, at half the rate: the right rate
// and length, and no tone folded back from above the new Nyquist frequency, measured against an ideal
// conversion of the desktop's files.
#include "engine/audio/EffectSound.h"
#include "tests/assets/Fourier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The samples of a 16-bit mono WAV file the effects service accepts, as fractions of full scale.
std::vector<double> samples(const std::string& bytes, mf::EffectSound& sound) {
    std::string fault;
    EXPECT_TRUE(mf::parseWav(bytes, sound, fault)) << fault;
    std::vector<double> out(sound.samples);
    const size_t data = bytes.size() - sound.samples * 2; // the data chunk ends the generator's files
    for (size_t i = 0; i < out.size(); ++i) {
        const auto lo = uint8_t(bytes[data + 2 * i]), hi = uint8_t(bytes[data + 2 * i + 1]);
        out[i] = int16_t(lo | hi << 8) / 32768.0;
    }
    return out;
}

// The ideal conversion to half the rate: everything at or above the new Nyquist frequency removed in
// the spectrum, then every second sample.
std::vector<double> idealHalf(const std::vector<double>& s) {
    size_t n = 1;
    while (n < 2 * s.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < s.size(); ++i)
        a[i] = s[i];
    mf::test::fft(a, false);
    for (size_t k = n / 4; k <= n - n / 4; ++k)
        a[k] = 0;
    mf::test::fft(a, true);
    std::vector<double> out((s.size() + 1) / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[2 * i].real();
    return out;
}

// How far `got` lies from `want` below `hz` (at 22.05 kHz), in dB of the wanted sound's energy. A
// converter's filter differs from the ideal one in its transition band, just under the Nyquist
// frequency; what folds back from above lands in the band below, where a proper one leaves nothing.
double errorDbBelow(const std::vector<double>& got, const std::vector<double>& want, double hz) {
    size_t n = 1;
    while (n < want.size())
        n <<= 1;
    std::vector<std::complex<double>> e(n);
    double energy = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        e[i] = got[i] - want[i];
        energy += want[i] * want[i];
    }
    mf::test::fft(e, false);
    const size_t top = static_cast<size_t>(hz / 22050.0 * double(n));
    double error = std::norm(e[0]);
    for (size_t k = 1; k < top; ++k)
        error += 2 * std::norm(e[k]); // and its mirror
    return 10 * std::log10(error / double(n) / energy);
}

TEST(BrowserSounds, AreAtHalfTheRateWithNothingFoldedBack) {
    const fs::path out =
        fs::temp_directory_path() / ("moatfall-browser-sounds-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string cmd =
        std::string("\"") + MOATFALL_ASSETGEN + "\" --effects-rate 22050 \"" + out.string() + "\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(MOATFALL_TEST_ASSETS) / "sound")) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        mf::EffectSound desktop, browser;
        const std::vector<double> full = samples(read(e.path()), desktop);
        const std::vector<double> half = samples(read(out / "sound" / name), browser);
        EXPECT_EQ(desktop.rate, 44100);
        EXPECT_EQ(browser.rate, 22050);
        EXPECT_EQ(browser.channels, 1);
        ASSERT_EQ(half.size(), (full.size() + 1) / 2);
        // Taking every second sample unfiltered lands as close as 5.5 dB to the ideal below 9.5 kHz
        // (the fire landing, the purchase); a proper low-pass leaves under -55 dB there.
        EXPECT_LT(errorDbBelow(half, idealHalf(full), 9500), -50.0);
    }
    EXPECT_GT(files, 0);
    fs::remove_all(out);
}

} // namespace
