// The generator's one synthesiser, for the sound effects and the music: oscillators with pitch sweeps,
// filtered noise, envelopes, the music's notes and drums, and the finishing every effect gets (no clicks
// at either end, one loudness for all).
#pragma once
#include "Canvas.h"

#include <string>
#include <vector>

namespace ag {

inline constexpr int kSoundRate = 44100;

// Square and Saw are the effects' (a square rounded by tanh, a plain saw); SoftSquare, SoftSaw and
// Pluck are the music's, each mixed with a sine.
enum class Shape { Sine, Triangle, Square, Saw, SoftSquare, SoftSaw, Pluck };
enum class Pass { Low, Band, High };

// A mono track of float samples (at kSoundRate unless told otherwise); parts are added into it. What
// runs past the end is dropped, or on a loop wraps to the start.
class Track {
  public:
    explicit Track(double seconds);
    // A loop of `samples` at `rate`: note tails wrap to the start, so it repeats seamlessly.
    static Track loop(size_t samples, int rate);
    std::vector<float>& samples() { return mS; }
    const std::vector<float>& samples() const { return mS; }
    double seconds() const { return double(mS.size()) / mRate; }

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

    // The music's voices. A note of MIDI pitch `note`: an attack, a body that settles to three quarters
    // (a pluck dies away instead), then a release after `len`; `vibrato` is a depth in frequency
    // ratio at 5.5 Hz, growing in over a third of a second.
    void note(double start, double len, int note, double vol, Shape shape, double attack = 0.01,
              double release = 0.12, double vibrato = 0);
    // A kick drum: a sine falling from 155 Hz to 45 Hz.
    void kick(double start, double vol);
    // A noise drum: `tone` mixes in a pitched body (snare); `bright` keeps only the hiss (hats).
    void drum(double start, double len, double vol, Rng& rng, bool bright, double tone = 0);

  private:
    Track(size_t samples, int rate, bool wraps) : mS(samples, 0.f), mRate(rate), mWraps(wraps) {}
    size_t at(double seconds) const;
    void add(size_t i, double v) {
        if (i < mS.size())
            mS[i] += static_cast<float>(v);
        else if (mWraps && !mS.empty())
            mS[i % mS.size()] += static_cast<float>(v);
    }
    std::vector<float> mS;
    int mRate = kSoundRate;
    bool mWraps = false;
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
// The game sets each event class's level below this (the chatter of a battle well down).
inline constexpr double kEffectLoudness = 0.35, kEffectCeiling = 0.89;

// The samples at half the rate (kBrowserSoundRate), as a proper conversion gives them: low-passed below
// the new Nyquist frequency first, so nothing above it folds back as a false tone.
std::vector<float> halveRate(const std::vector<float>& s);
inline constexpr int kBrowserSoundRate = kSoundRate / 2;

// 16-bit PCM mono WAV bytes.
std::vector<unsigned char> encodeWav(const std::vector<float>& s, int rate = kSoundRate);

// The frequency of a MIDI note (69 is A 440 Hz).
double noteHz(double note);

} // namespace ag
