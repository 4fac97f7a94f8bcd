// A small synthesiser for sound effects: oscillators with pitch sweeps, filtered noise, envelopes, and
// the finishing every effect gets (no clicks at either end, one loudness for all).
#pragma once
#include "Canvas.h"

#include <string>
#include <vector>

namespace ag {

inline constexpr int kSoundRate = 44100;

enum class Shape { Sine, Triangle, Square, Saw };
enum class Pass { Low, Band, High };

// A mono track of float samples at kSoundRate; parts are added into it.
class Track {
  public:
    explicit Track(double seconds);
    std::vector<float>& samples() { return mS; }
    const std::vector<float>& samples() const { return mS; }
    double seconds() const { return double(mS.size()) / kSoundRate; }

    // A tone gliding from f0 to f1 (exponentially) over its length; an attack, then an exponential
    // decay with time constant `decay` (0: none), ending in a short release at `len`.
    // `vibrato` is a depth in semitones at 6 Hz.
    Track& tone(double start, double len, double f0, double f1, Shape shape, double amp,
                double attack = 0.004, double decay = 0, double vibrato = 0);
    // A bell: a sine frequency-modulated at `ratio` times its pitch, its brightness dying with the sound.
    Track& bell(double start, double len, double f, double amp, double decay, double ratio = 3.5,
                double index = 2.5);
    // Noise through a resonant filter whose cutoff glides from c0 to c1 Hz.
    Track& noise(double start, double len, Pass pass, double c0, double c1, double q, double amp, Rng& rng,
                 double attack = 0.002, double decay = 0);
    // Every sample through a resonant filter gliding from c0 to c1 Hz (over the whole track).
    Track& filter(Pass pass, double c0, double c1, double q);
    // Soft saturation (drive above 1 rounds the peaks).
    Track& drive(double amount);

  private:
    std::vector<float> mS;
};

// What is measured of a finished effect (peak and loudness as fractions of full scale).
struct SoundFigures {
    double seconds = 0;
    double peak = 0;                // largest sample
    double rms = 0;                 // over the whole sound
    double loudness = 0;            // RMS of the loudest 100 ms, bass below 150 Hz weighed less
    double first = 0, last = 0;     // the first and the last sample (0 means no click there)
    double edgeIn = 0, edgeOut = 0; // the largest sample in the first and in the last millisecond
};
SoundFigures measure(const std::vector<float>& s);

// The finishing every effect gets: DC removed, 5 ms fade-in and 12 ms fade-out to exact silence, the loudness
// set to `loudness` (relative: 1 is the common level), the peak kept under the common ceiling.
std::vector<float> finish(const Track& t, double loudness = 1.0);
// The common level and ceiling (fractions of full scale) every effect is set to.
inline constexpr double kEffectLoudness = 0.16, kEffectCeiling = 0.5;

// 16-bit PCM mono WAV bytes.
std::vector<unsigned char> encodeWav(const std::vector<float>& s, int rate = kSoundRate);

// The frequency of a MIDI note (69 is A 440 Hz).
double noteHz(double note);

} // namespace ag
