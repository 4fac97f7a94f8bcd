// Synthesised background music encoded as looping mono MP3.
#include "Music.h"

#include "Synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ag {
namespace {

// Needs at least three tones, because the arpeggio indexes them with `s % 3`.
struct Chord {
    int root;               // midi note of the bass root
    std::vector<int> tones; // chord tones (midi) for pad and melody
};

} // namespace

std::vector<short> synthesize(Tune tune, int rate) {
    const bool menu = tune == Tune::Menu;
    const double bpm = menu ? 92 : 144;
    const int bars = menu ? 16 : 20;
    const double beat = 60.0 / bpm;
    const double barLen = beat * 4;
    const size_t total = static_cast<size_t>(std::llround(bars * barLen * rate));
    Track mx = Track::loop(total, rate);
    Rng rng(menu ? "music-menu" : "music-battle");

    // Menu: C G Am F, calm; battle: Dm Bb C A, driving.
    std::vector<Chord> prog =
        menu ? std::vector<Chord>{{36, {60, 64, 67}},
                                  {43, {59, 62, 67}},
                                  {45, {60, 64, 69}},
                                  {41, {60, 65, 69}}}
             : std::vector<Chord>{
                   {38, {62, 65, 69}}, {34, {62, 65, 70}}, {36, {60, 64, 67}}, {33, {61, 64, 69}}};
    const std::vector<int> scale = menu ? std::vector<int>{60, 62, 64, 67, 69, 72, 74, 76, 79}
                                        : std::vector<int>{62, 64, 65, 67, 69, 70, 72, 74, 76, 77};

    // Melody: a phrase of four bars repeated with variations, stepping through the scale near chord tones.
    std::vector<std::vector<std::pair<double, double>>> rhythms =
        menu ? std::vector<std::vector<std::pair<double, double>>>{{{0, 1.5}, {1.5, 0.5}, {2, 2}},
                                                                   {{0, 1}, {1, 1}, {2, 1}, {3, 1}},
                                                                   {{0, 2}, {2, 1}, {3, 1}},
                                                                   {{0, 3}, {3, 1}}}
             : std::vector<std::vector<std::pair<double, double>>>{
                   {{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 0.5}, {3.5, 0.5}},
                   {{0, 0.75}, {0.75, 0.75}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                   {{0, 0.5}, {0.5, 0.25}, {0.75, 0.25}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
                   {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 0.5}, {3.5, 0.5}}};
    std::vector<std::vector<int>> phrase(4);
    int idx = menu ? 4 : 4;
    for (int b = 0; b < 4; ++b) {
        for (size_t k = 0; k < rhythms[b].size(); ++k) {
            idx = std::clamp(idx + rng.range(-2, 2), 0, static_cast<int>(scale.size()) - 1);
            phrase[b].push_back(scale[idx]);
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = prog[bar % 4];
        double t0 = bar * barLen;
        bool variation = (bar / 4) % 2 == 1;
        bool rest = menu ? (bar % 8 == 7) : false;
        // Pad: soft sustained chord.
        for (int n : ch.tones)
            mx.note(t0, barLen * 0.95, n - 12, menu ? 0.045 : 0.03, Shape::Triangle, 0.25, 0.5);
        // Bass.
        if (menu) {
            mx.note(t0, beat * 1.8, ch.root, 0.22, Shape::Sine, 0.01, 0.2);
            mx.note(t0 + beat * 2, beat * 1.8, ch.root + 7, 0.18, Shape::Sine, 0.01, 0.2);
        } else {
            for (int e = 0; e < 8; ++e) {
                int n = ch.root + ((e % 4 == 3) ? 12 : 0);
                mx.note(t0 + e * beat / 2, beat * 0.4, n, 0.2, Shape::SoftSaw, 0.005, 0.05);
            }
        }
        // Arpeggio.
        int steps = menu ? 8 : 16;
        for (int s = 0; s < steps; ++s) {
            int n = ch.tones[s % 3] + ((s / 3) % 2 ? 12 : 0);
            double len = barLen / steps;
            mx.note(t0 + s * len, len * 0.8, n, menu ? 0.07 : 0.045, Shape::Pluck, 0.003, 0.15);
        }
        // Lead melody.
        if (!rest) {
            const auto& rh = rhythms[bar % 4];
            const auto& notes = phrase[bar % 4];
            for (size_t k = 0; k < rh.size(); ++k) {
                int n = notes[k] + (variation && k % 2 == 1 ? (menu ? 2 : 3) : 0);
                n = std::clamp(n, scale.front(), scale.back());
                mx.note(t0 + rh[k].first * beat, rh[k].second * beat * (menu ? 0.92 : 0.7), n,
                        menu ? 0.16 : 0.13, menu ? Shape::Triangle : Shape::SoftSquare, menu ? 0.03 : 0.008,
                        menu ? 0.3 : 0.08, menu ? 0.004 : 0.002);
            }
        }
        // Drums.
        for (int b = 0; b < 4; ++b) {
            double tb = t0 + b * beat;
            if (menu) {
                if (b == 0 || b == 2) mx.kick(tb, 0.35);
                mx.drum(tb + beat / 2, 0.08, 0.06, rng, true);
                if (b == 3) mx.drum(tb, 0.15, 0.08, rng, false, 190);
            } else {
                mx.kick(tb, 0.55);
                if (b == 1 || b == 3) mx.drum(tb, 0.2, 0.32, rng, false, 180);
                for (int h = 0; h < 4; ++h)
                    mx.drum(tb + h * beat / 4, 0.05, h % 2 ? 0.07 : 0.11, rng, true);
            }
        }
        if (!menu && bar % 4 == 3) mx.drum(t0 + beat * 3.5, 0.25, 0.25, rng, false, 220);
    }

    float peak = 1e-6f;
    for (float v : mx.samples())
        peak = std::max(peak, std::abs(v));
    std::vector<short> out(total);
    // The music leaves room above it for what the player does and the big moments: the battle's loop
    // peaks at -6.9 dBFS; the menu's, denser, at -11 dBFS, for the same loudness beside the clicks.
    const float gain = (menu ? 0.28f : 0.45f) * 32767.f / peak;
    for (size_t i = 0; i < total; ++i)
        out[i] = static_cast<short>(std::lround(mx.samples()[i] * gain));
    return out;
}

std::vector<unsigned char> encodeMp3(const std::vector<short>& samples, int rate, int kbps) {
    lame_global_flags* gf = lame_init();
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // The Info frame carries the encoder delay and padding, so players that honour it loop without a gap.
    lame_set_bWriteVbrTag(gf, 1);
    // Keeps ID3 data out of the output, since the tag frame is later copied over the very first
    // bytes.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_init_params failed");
    }
    // LAME's worst case for encoding is 1.25 bytes per sample plus 7200; the second 7200 leaves
    // room for the flush.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200 * 2);
    std::vector<short> pcm = samples;
    int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    if (n < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_encode_buffer failed");
    }
    int m = lame_encode_flush(gf, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    if (m < 0) {
        lame_close(gf);
        throw std::runtime_error("lame_encode_flush failed");
    }
    mp3.resize(static_cast<size_t>(n + m));
    // The stream starts with a placeholder frame of the tag's size; fill it in now that the totals are known.
    unsigned char tag[2880];
    // Has to come after the flush, when the totals are final, and before `lame_close` frees the
    // encoder.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (tagSize == 0 || tagSize > mp3.size()) throw std::runtime_error("lame_get_lametag_frame failed");
    std::copy(tag, tag + tagSize, mp3.begin());
    return mp3;
}

} // namespace ag
