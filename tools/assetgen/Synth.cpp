// The synthesiser: oscillators, noise, a state-variable filter, envelopes, the music's voices, finishing.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ag {

namespace {

// Truncates to a whole sample at kSoundRate, and negative times become 0: 0.005 s gives 220.
// Track's methods see their own at() instead, which counts at the track's rate.
size_t at(double seconds) {
    return static_cast<size_t>(std::max(0.0, seconds) * kSoundRate);
}

// `phase` counts cycles, not radians; only its fraction matters, so callers may let it grow.
// Triangle and Pluck do not start at zero (the triangle starts at its peak), so a voice needs its
// attack ramp to begin without a step.
double wave(Shape shape, double phase) {
    double p = phase - std::floor(phase);
    switch (shape) {
    case Shape::Sine:
        return std::sin(2 * M_PI * p);
    case Shape::Triangle:
        return 4 * std::abs(p - 0.5) - 1;
    case Shape::Square:
        // Rounded a little, so it buzzes without the harshest aliasing.
        return std::tanh(4 * std::sin(2 * M_PI * p)) * 0.9;
    case Shape::Saw:
        return 2 * p - 1;
    case Shape::SoftSquare:
        return (p < 0.5 ? 0.6 : -0.6) + 0.4 * std::sin(2 * M_PI * p);
    case Shape::SoftSaw:
        return 0.5 * (2 * p - 1) + 0.5 * std::sin(2 * M_PI * p);
    case Shape::Pluck:
        return 0.6 * (4 * std::abs(p - 0.5) - 1) + 0.4 * std::sin(4 * M_PI * p);
    }
    return 0;
}

// An attack ramp, an exponential decay and a 6 ms release at the end of `len`.
double envelope(double t, double len, double attack, double decay) {
    // An attack of 0 starts at full level and never reaches the division.
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    // Decay counts from the end of the attack, so the peak is still 1; one `decay` later the level
    // is about 0.37.
    if (decay > 0) e *= std::exp(-std::max(0.0, t - attack) / decay);
    const double release = 0.006;
    // Multiplied in, so it ends any decay at zero: with len 0.5, t = 0.497 gives half the level. A
    // sound shorter than 6 ms begins inside its release and never reaches full level.
    if (t > len - release) e *= std::max(0.0, (len - t) / release);
    return e;
}

// Chamberlin state-variable filter, stable for cutoffs well below a sixth of the rate.
struct Svf {
    // Filter memory carried from sample to sample: use one Svf per signal and feed it in order.
    double low = 0, band = 0;
    double run(double x, double cutoff, double q, Pass pass) {
        // The cap, about 6785 Hz at 44.1 kHz, keeps f below 0.93; higher cutoffs act as that one.
        const double f = 2 * std::sin(M_PI * std::min(cutoff, kSoundRate / 6.5) / kSoundRate);
        const double damp = 1.0 / std::max(0.5, q);
        // The order matters: low takes the previous band, high the new low, and band the new high.
        // Swapping them changes the feedback.
        low += f * band;
        const double high = x - low - damp * band;
        band += f * high;
        return pass == Pass::Low ? low : pass == Pass::Band ? band : high;
    }
};

// Moves by equal ratios, as pitch is heard: halfway from 400 to 100 is 200, not 250. `a` must not
// be 0, and both ends need the same sign.
double glide(double a, double b, double k) {
    return a * std::pow(b / a, std::clamp(k, 0.0, 1.0));
}

} // namespace

double noteHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Calls the namespace's at() because mS is initialised before mRate, which the member at() reads.
Track::Track(double seconds) : mS(ag::at(seconds), 0.f) {}

Track Track::loop(size_t samples, int rate) {
    return Track(samples, rate, true);
}

size_t Track::at(double seconds) const {
    return static_cast<size_t>(std::max(0.0, seconds) * mRate);
}

// Writes len + release seconds through add(), so on a loop the tail wraps to the start. `start`
// must not be negative, as it is cast straight to an unsigned index.
void Track::note(double start, double len, int note, double vol, Shape shape, double attack, double release,
                 double vibrato) {
    const double hz = noteHz(note);
    const size_t s0 = static_cast<size_t>(start * mRate);
    const size_t n = static_cast<size_t>((len + release) * mRate);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / mRate;
        double env = t < attack ? t / attack : 1.0;
        if (shape == Shape::Pluck)
            env *= std::exp(-t * 5.0);
        else
            env *= 0.75 + 0.25 * std::exp(-t * 6.0);
        if (t > len) env *= std::max(0.0, 1.0 - (t - len) / release);
        // The varying frequency is summed into the phase rather than multiplied by t, so vibrato
        // bends the pitch without jumps in the wave. A vibrato of 0.01 swings 440 Hz between 435.6
        // and 444.4.
        const double f = hz * (1 + vibrato * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 3));
        phase += f / mRate;
        add(s0 + i, wave(shape, phase) * env * vol);
    }
}

void Track::kick(double start, double vol) {
    const size_t s0 = static_cast<size_t>(start * mRate);
    double phase = 0;
    // Lasts a quarter of a second, by when the decay has brought the level down to about 5%.
    for (int i = 0; i < mRate / 4; ++i) {
        const double t = static_cast<double>(i) / mRate;
        phase += (45 + 110 * std::exp(-t * 30)) / mRate;
        add(s0 + i, std::sin(2 * M_PI * phase) * std::exp(-t * 12) * vol);
    }
}

void Track::drum(double start, double len, double vol, Rng& rng, bool bright, double tone) {
    const size_t s0 = static_cast<size_t>(start * mRate);
    const size_t n = static_cast<size_t>(len * mRate);
    double low = 0, prev = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / mRate;
        // One draw per sample, even for those add() drops, so changing `len` shifts all later
        // noise taken from the same rng.
        const double x = rng.uniform(-1, 1);
        low += (x - low) * (bright ? 0.9 : 0.35);
        // The difference of neighbouring noise samples cancels slow movement and leaves the hiss;
        // the other branch is a one-pole low-pass that closes 35% of the gap at each step.
        const double v = bright ? (x - prev) : low;
        prev = x;
        const double env = std::exp(-t * (bright ? 60 : 22));
        const double body = tone > 0 ? std::sin(2 * M_PI * tone * t) * std::exp(-t * 30) : 0;
        add(s0 + i, (v * 0.8 + body * 0.6) * env * vol);
    }
}

Track& Track::tone(double start, double len, double f0, double f1, Shape shape, double amp, double attack,
                   double decay, double vibrato) {
    const size_t s0 = at(start), n = at(len);
    double phase = 0;
    for (size_t i = 0; i < n && s0 + i < mS.size(); ++i) {
        const double t = double(i) / kSoundRate;
        double f = glide(f0, f1, t / len);
        // Semitones become a factor on the frequency: a depth of 1 swings it by up to 2^(1/12),
        // about 6%, either way.
        if (vibrato > 0) f *= std::pow(2.0, vibrato / 12 * std::sin(2 * M_PI * 6 * t));
        phase += f / kSoundRate;
        mS[s0 + i] += static_cast<float>(wave(shape, phase) * amp * envelope(t, len, attack, decay));
    }
    return *this;
}

Track& Track::bell(double start, double len, double f, double amp, double decay, double ratio, double index) {
    const size_t s0 = at(start), n = at(len);
    for (size_t i = 0; i < n && s0 + i < mS.size(); ++i) {
        const double t = double(i) / kSoundRate;
        // The modulation fades with half the time constant of the level, so the overtones go first
        // and a nearly pure sine remains. `decay` must be above 0 here, though envelope() accepts
        // 0.
        const double mod = index * std::exp(-t / (decay * 0.5)) * std::sin(2 * M_PI * f * ratio * t);
        mS[s0 + i] +=
            static_cast<float>(std::sin(2 * M_PI * f * t + mod) * amp * envelope(t, len, 0.002, decay));
    }
    return *this;
}

// Each call has a fresh filter and takes one draw per sample written; unlike drum(), it stops
// drawing at the end of the track.
Track& Track::noise(double start, double len, Pass pass, double c0, double c1, double q, double amp, Rng& rng,
                    double attack, double decay) {
    const size_t s0 = at(start), n = at(len);
    Svf svf;
    for (size_t i = 0; i < n && s0 + i < mS.size(); ++i) {
        const double t = double(i) / kSoundRate;
        const double y = svf.run(rng.uniform(-1, 1), glide(c0, c1, t / len), q, pass);
        mS[s0 + i] += static_cast<float>(y * amp * envelope(t, len, attack, decay));
    }
    return *this;
}

// Works in place on what has been added so far; parts added afterwards stay unfiltered, so the
// order of chained calls shapes the sound.
Track& Track::filter(Pass pass, double c0, double c1, double q) {
    Svf svf;
    for (size_t i = 0; i < mS.size(); ++i)
        mS[i] = static_cast<float>(svf.run(mS[i], glide(c0, c1, double(i) / mS.size()), q, pass));
    return *this;
}

// Dividing by tanh(amount) keeps full scale at full scale while quieter parts rise: with 2, a
// sample of 0.5 becomes about 0.79. `amount` must not be 0.
Track& Track::drive(double amount) {
    for (float& v : mS)
        v = static_cast<float>(std::tanh(v * amount) / std::tanh(amount));
    return *this;
}

// Takes samples at kSoundRate, since the windows and seconds are counted at it; measure before
// halveRate(), not after. Empty input gives all zeros.
SoundFigures measure(const std::vector<float>& s) {
    SoundFigures m;
    if (s.empty()) return m;
    m.seconds = double(s.size()) / kSoundRate;
    double sum = 0;
    for (float v : s) {
        m.peak = std::max(m.peak, double(std::abs(v)));
        sum += double(v) * v;
    }
    m.rms = std::sqrt(sum / s.size());
    // Bass weighed less (a first-order high-pass at 150 Hz), then the loudest 100 ms window.
    std::vector<double> w(s.size());
    const double a = 1.0 / (1.0 + 2 * M_PI * 150.0 / kSoundRate);
    double prevX = 0, prevY = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        prevY = a * (prevY + s[i] - prevX);
        prevX = s[i];
        w[i] = prevY * prevY;
    }
    // A sound shorter than 100 ms is averaged over its own length, so a brief click is not diluted
    // by silence.
    const size_t win = std::min(s.size(), at(0.1));
    double acc = 0, best = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A running sum: from i = 4410 on, the sample leaving the window is subtracted, so each
        // step costs the same whatever the window's length.
        acc += w[i];
        if (i >= win) acc -= w[i - win];
        best = std::max(best, acc);
    }
    m.loudness = std::sqrt(best / win);
    m.first = std::abs(s.front());
    m.last = std::abs(s.back());
    const size_t edge = std::min(s.size(), at(0.001));
    for (size_t i = 0; i < edge; ++i) {
        m.edgeIn = std::max(m.edgeIn, double(std::abs(s[i])));
        m.edgeOut = std::max(m.edgeOut, double(std::abs(s[s.size() - 1 - i])));
    }
    return m;
}

// The steps depend on their order: the high-pass can leave the ends off zero, so the fades follow
// it, and the gain comes last, from the level that remains. The track itself is left unchanged.
std::vector<float> finish(const Track& t, double loudness) {
    std::vector<float> s = t.samples();
    // DC and rumble below 20 Hz out (a first-order high-pass).
    const double a = 1.0 / (1.0 + 2 * M_PI * 20.0 / kSoundRate);
    double prevX = 0, prevY = 0;
    for (float& v : s) {
        prevY = a * (prevY + v - prevX);
        prevX = v;
        v = static_cast<float>(prevY);
    }
    // Raised-cosine fades to exact silence at both ends.
    const size_t in = std::min(s.size() / 4, at(0.005)), out = std::min(s.size() / 4, at(0.012));
    // Each fade takes at most a quarter of the sound, so the two cannot overlap.
    for (size_t i = 0; i < in; ++i)
        s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * double(i) / in));
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * double(i) / out));
    // Needed below four samples, where both fades have length 0 and would leave the ends as they
    // are.
    if (!s.empty()) s.front() = s.back() = 0;
    const SoundFigures m = measure(s);
    // Silence and empty input have no level to scale from; this also avoids dividing by zero.
    if (m.loudness <= 0) return s;
    double gain = kEffectLoudness * loudness / m.loudness;
    // The ceiling wins over the loudness: a measured 0.1 asks for a gain of 3.5, but a peak of 0.5
    // allows only 1.78, so a spiky sound ends up quieter than asked rather than clipped.
    if (m.peak * gain > kEffectCeiling) gain = kEffectCeiling / m.peak;
    for (float& v : s)
        v = static_cast<float>(v * gain);
    return s;
}

std::vector<float> halveRate(const std::vector<float>& s) {
    // A windowed-sinc low-pass: Blackman-windowed, 191 taps, cut at 10.4 kHz; more than 70 dB down from
    // the new Nyquist frequency (11.025 kHz) on.
    constexpr int kHalf = 95;
    constexpr double kCutoff = 0.235; // of the old rate
    static const std::vector<double> taps = [] {
        std::vector<double> h(2 * kHalf + 1);
        double sum = 0;
        for (int j = -kHalf; j <= kHalf; ++j) {
            const double x = 2 * kCutoff * j;
            const double sinc = j == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            // Dividing by kHalf + 1 puts the window's zeros at j = ±96, just outside the taps, so
            // the outermost ones still count.
            const double w =
                0.42 + 0.5 * std::cos(M_PI * j / (kHalf + 1)) + 0.08 * std::cos(2 * M_PI * j / (kHalf + 1));
            sum += h[size_t(j + kHalf)] = sinc * w;
        }
        for (double& v : h)
            v /= sum; // unity gain for the lowest tones
        return h;
    }();
    // Rounds up, so an odd last sample keeps its place: 5 samples give 3, centred on 0, 2 and 4.
    std::vector<float> out((s.size() + 1) / 2);
    const long n = static_cast<long>(s.size());
    for (size_t k = 0; k < out.size(); ++k) {
        const long centre = 2 * static_cast<long>(k);
        double acc = 0;
        // Samples beyond either end count as silence. The indices are signed because centre + j
        // would go below 0 near the start.
        for (long j = std::max(-long(kHalf), -centre); j <= kHalf && centre + j < n; ++j)
            acc += taps[size_t(j + kHalf)] * s[size_t(centre + j)];
        out[k] = static_cast<float>(acc);
    }
    return out;
}

// Multi-byte values are written low byte first by shifting, whatever the host's byte order. `rate`
// only goes into the header; nothing is resampled.
std::vector<unsigned char> encodeWav(const std::vector<float>& s, int rate) {
    std::vector<unsigned char> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(t[i]));
    };
    const uint32_t data = static_cast<uint32_t>(s.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample: all three must agree with 16-bit
    // mono.
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    // Clamped first, as a value past full scale would wrap to the opposite sign. Scaling by 32767
    // keeps both sides equal: -1 becomes -32767, stored as the bytes 01 80.
    for (float v : s)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
    return out;
}

} // namespace ag
