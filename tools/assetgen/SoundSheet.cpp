// The review sheet of the sound effects: for each, its name, what it is, its measured figures, its
// waveform and its spectrogram; the music's figures at the top for comparison.
#include "Fonts.h"
#include "Music.h"
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <stdexcept>

namespace ag {

namespace {

// Draws one tall PNG that lets the sound effects be compared by eye and by number.
// `writeSoundSheet` first synthesises both music tunes for their figures, then renders each recipe
// once and hands the same samples to `measure`, `waveform` and `spectrogram`. The two plots share
// the time scale `kLongest`, so equal distances from their left edges mean equal times. Levels
// pass through `dbfs`, where 1.0 is 0 dB and 0.5 about -6 dB; zero gives -120 instead of the
// logarithm's minus infinity.
double dbfs(double v) {
    return v > 0 ? 20 * std::log10(v) : -120;
}

// Transforms in place and without scaling, so callers divide by the size themselves. The length
// must be a power of two, or the halving and doubling below do not fit.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input in bit-reversed order, with `j` counting from the top bit down: for n = 8,
    // index 1 swaps with 4 and 3 with 6. The test `i < j` swaps each pair once, not back again.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of half the length until one spans the whole array, which
    // takes ten passes for 1024 values.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

void label(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb c = {1, 1, 1}) {
    TextStyle s;
    s.size = size;
    s.face = Face::Latin;
    s.top = s.bottom = c;
    drawTextAt(cr, text, x, y, s);
}

// `writeSoundSheet` splits this text at "  RMS" and "  first/last sample", double spaces included,
// so changes to the wording must be made in both places.
std::string figures(const SoundFigures& m) {
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "%.2f s  peak %.1f dBFS  RMS %.1f  loudness %.1f  first/last sample %.0f/%.0f  first/last ms "
        "%.0f/%.0f dB",
        m.seconds, dbfs(m.peak), dbfs(m.rms), dbfs(m.loudness), m.first * 32767, m.last * 32767,
        dbfs(m.edgeIn), dbfs(m.edgeOut));
    return buf;
}

constexpr double kLongest = 1.5; // seconds across the full width of a strip

void waveform(cairo_t* cr, const std::vector<float>& s, double x, double y, double w, double h) {
    setColor(cr, {0.1, 0.1, 0.13});
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    setColor(cr, {0.3, 0.3, 0.36});
    for (double level : {-0.5, 0.0, 0.5}) { // the ceiling every effect stays under, and the middle
        cairo_rectangle(cr, x, y + h / 2 - level * h / 2, w, 1);
        cairo_fill(cr);
    }
    setColor(cr, {0.45, 0.9, 0.55});
    const double perPixel = kLongest * kSoundRate / w;
    for (int px = 0; px < int(w); ++px) {
        // Each column ends where the next begins, so no sample is skipped or counted twice. At
        // 44100 Hz and 560 pixels a column covers about 118 samples.
        const size_t a = size_t(px * perPixel), b = std::min(s.size(), size_t((px + 1) * perPixel));
        if (a >= s.size()) break;
        // Starting both at zero makes every bar touch the middle line.
        float lo = 0, hi = 0;
        for (size_t i = a; i < b; ++i)
            lo = std::min(lo, s[i]), hi = std::max(hi, s[i]);
        // For hi 0.5, lo -0.25 and h 92 the bar starts at y + 23 and is 34.5 high; silence still
        // shows as one pixel.
        cairo_rectangle(cr, x + px, y + h / 2 - hi * h / 2, 1, std::max(1.0, double(hi - lo) * h / 2));
        cairo_fill(cr);
    }
}

// Frequency up the side on a logarithmic scale from 50 Hz to 16 kHz; brightness is level from -90 to 0 dB.
void spectrogram(cairo_t* cr, const std::vector<float>& s, double x, double y, double w, double h) {
    const int n = 1024, cols = int(w), rows = int(h);
    Canvas img(cols, rows);
    // Cairo must finish its own drawing before the pixels are touched directly, and
    // `cairo_surface_mark_dirty` below tells it they have changed.
    cairo_surface_flush(img.surface());
    unsigned char* px = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    const double perCol = kLongest * kSoundRate / w;
    std::vector<std::complex<double>> a(n);
    for (int c = 0; c < cols; ++c) {
        const long centre = long(c * perCol);
        for (int i = 0; i < n; ++i) {
            const long k = centre - n / 2 + i;
            // The window is centred on the column's time, so it reaches past both ends of the
            // sound; there it reads zeros.
            const double v = k >= 0 && size_t(k) < s.size() ? s[size_t(k)] : 0;
            // A Hann window, which fades the block's ends so that the cut does not smear energy
            // over all frequencies.
            a[i] = v * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
        }
        fft(a);
        for (int r = 0; r < rows; ++r) {
            // The top row is 16 kHz and the bottom one 50 Hz; halfway up lies about 894 Hz, their
            // geometric mean.
            const double f = 50 * std::pow(16000.0 / 50, double(rows - 1 - r) / (rows - 1));
            // The clamp leaves out bin 0, the constant offset, and the mirrored upper half. At
            // 44100 Hz, 50 Hz falls in bin 1 and 16 kHz in bin 372.
            const int bin = std::clamp(int(std::lround(f * n / kSoundRate)), 1, n / 2 - 1);
            // A full-scale sine reaches about n / 4 after the window halves it, so it comes out as
            // 1, or 0 dB.
            const double mag = std::abs(a[bin]) / (n / 4);
            const double t = std::clamp((dbfs(mag) + 90) / 90, 0.0, 1.0);
            unsigned char* p = px + r * stride + c * 4;
            // Red rises first, then green, then blue: -45 dB gives t = 0.5 and red 255, green 127,
            // blue 20.
            p[0] = static_cast<unsigned char>(255 * std::clamp(t * 3 - 2, 0.0, 1.0) * 0.6 +
                                              40 * (1 - t));                          // blue
            p[1] = static_cast<unsigned char>(255 * std::clamp(t * 3 - 1, 0.0, 1.0)); // green
            p[2] = static_cast<unsigned char>(255 * std::clamp(t * 3, 0.0, 1.0));     // red
            p[3] = 255;
        }
    }
    cairo_surface_mark_dirty(img.surface());
    cairo_set_source_surface(cr, img.surface(), x, y);
    cairo_paint(cr);
}

} // namespace

void writeSoundSheet(const std::string& file) {
    const auto& recipes = soundRecipes();
    // The columns fill the width exactly: 420 + 560 + 20 + 560 = 1560. `head` has to hold the
    // title and both music lines, the last with its baseline at 80.
    const int strip = 104, head = 110, width = 1560, textW = 420, waveW = 560, specW = 560;
    Canvas sheet(width, head + strip * int(recipes.size()));
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.2, 0.21, 0.25);
    cairo_paint(cr);
    label(cr,
          "Sound effects: waveform (0 to 1.5 s, lines at +-0.5 = the common ceiling) and spectrogram "
          "(50 Hz to 16 kHz, log scale; -90 to 0 dB)",
          12, 26, 17);
    int row = 0;
    for (auto [name, tune] : {std::pair{"music/fight.mp3 (before encoding)", Tune::Battle},
                              {"music/enter.mp3 (before encoding)", Tune::Menu}}) {
        const std::vector<short> pcm = synthesize(tune, kSoundRate);
        std::vector<float> s(pcm.size());
        // Undoes the 16-bit scaling, so the music's figures use the same full scale as the
        // effects.
        for (size_t i = 0; i < pcm.size(); ++i)
            s[i] = pcm[i] / 32767.f;
        SoundFigures m = measure(s);
        char buf[200];
        std::snprintf(buf, sizeof buf, "%s: %.1f s  peak %.1f dBFS  RMS %.1f dBFS  loudest 100 ms %.1f dBFS",
                      name, m.seconds, dbfs(m.peak), dbfs(m.rms), dbfs(m.loudness));
        label(cr, buf, 12, 56 + 24 * row++, 15, {0.85, 0.85, 0.95});
    }
    for (size_t i = 0; i < recipes.size(); ++i) {
        const std::vector<float> s = renderSound(recipes[i]);
        const double y = head + double(i) * strip;
        if (i % 2) {
            setColor(cr, {0.24, 0.25, 0.3});
            cairo_rectangle(cr, 0, y, width, strip);
            cairo_fill(cr);
        }
        label(cr, recipes[i].file, 12, y + 26, 17);
        label(cr, recipes[i].what, 12, y + 48, 14, {0.8, 0.85, 0.9});
        const SoundFigures m = measure(s);
        const std::string f = figures(m);
        // Three lines: length and peak; RMS and loudness; the ends.
        const size_t rms = f.find("  RMS"), ends = f.find("  first/last sample");
        label(cr, f.substr(0, rms), 12, y + 66, 12, {0.75, 0.95, 0.75});
        label(cr, f.substr(rms + 2, ends - rms - 2), 12, y + 80, 12, {0.75, 0.95, 0.75});
        label(cr, f.substr(ends + 2), 12, y + 94, 12, {0.75, 0.95, 0.75});
        waveform(cr, s, textW, y + 6, waveW, strip - 12);
        spectrogram(cr, s, textW + waveW + 20, y + 6, specW, strip - 12);
    }
    sheet.flush();
    // Cairo does not create folders, so the one for `file` must exist already.
    if (cairo_surface_write_to_png(sheet.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file);
}

} // namespace ag
