// Mixes a sound log (as --sound-log writes it) with the music offline, the way the mixer adds its
// channels, and measures the minute of it where all six tanks fire most (or, with --whole, the whole
// log): peak, RMS and how many samples would pass full scale, and for each effect how loud it sounds
// against the music beside it. Every logged effect plays to its end (no voice cut short), so the
// figures are the loudest the game could make of that log. The music stops under the victory and
// defeat jingles, as the game holds it.
//   sound_mix LOG ASSETS [--music-volume N] [--effects-volume N] [--music FILE] [--whole] [--wav OUT]
// (--effects-volume mixes the log as if it had been played at that effects volume: each start is
// scaled by N over the log's loudest line, which the big moments play at.)
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Start {
    long frame;
    std::string file;
    double volume;
};

// Samples of a file decoded into the device's format (signed 16-bit, two channels), left channel.
std::vector<float> decode(const std::string& path) {
    std::vector<float> out;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        std::fprintf(stderr, "sound_mix: %s: %s\n", path.c_str(), Mix_GetError());
        return out;
    }
    const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
    for (Uint32 i = 0; i + 1 < c->alen / 2; i += 2)
        out.push_back(s[i] / 32768.f);
    Mix_FreeChunk(c);
    return out;
}

double dbfs(double v) {
    return v > 0 ? 20 * std::log10(v) : -120;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: sound_mix LOG ASSETS [--music-volume N] [--effects-volume N] [--wav OUT]\n");
        return 2;
    }
    const std::string assets = std::string(argv[2]) + "/";
    int musicVolume = 100, effectsVolume = -1;
    std::string wavOut;
    std::string musicFile = "music/fight.mp3";
    bool whole = false;
    for (int i = 3; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--whole") == 0) {
            whole = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) break;
        if (std::strcmp(argv[i], "--wav") == 0)
            wavOut = argv[i + 1];
        else if (std::strcmp(argv[i], "--music") == 0)
            musicFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--music-volume") == 0)
            musicVolume = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--effects-volume") == 0)
            effectsVolume = std::atoi(argv[i + 1]);
    }
    std::vector<Start> log;
    {
        std::ifstream in(argv[1]);
        Start s;
        while (in >> s.frame >> s.file >> s.volume)
            log.push_back(s);
    }
    if (effectsVolume >= 0 && !log.empty()) {
        double loudest = 0;
        for (const Start& s : log)
            loudest = std::max(loudest, s.volume);
        for (Start& s : log)
            s.volume *= effectsVolume / loudest;
    }
    if (log.empty()) {
        std::fprintf(stderr, "sound_mix: %s: no effects logged\n", argv[1]);
        return 1;
    }
    // The minute (3600 frames) with the most starts among those where all six tanks fire.
    const long minute = whole ? log.back().frame - log.front().frame + 120 : 3600;
    long best = -1;
    size_t bestCount = 0;
    for (size_t a = 0; a < log.size(); a += 50) {
        std::set<std::string> shots;
        size_t n = 0;
        for (size_t b = a; b < log.size() && log[b].frame < log[a].frame + minute; ++b, ++n)
            if (log[b].file.rfind("sound/shot-", 0) == 0) shots.insert(log[b].file);
        if (shots.size() == 6 && n > bestCount) best = log[a].frame, bestCount = n;
    }
    if (whole) best = log.front().frame;
    if (best < 0) {
        std::fprintf(stderr, "sound_mix: no minute of the log has all six tanks firing\n");
        return 1;
    }

    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        std::fprintf(stderr, "sound_mix: no mixer: %s\n", Mix_GetError());
        return 1;
    }
    const int rate = 44100;
    std::vector<double> mix(size_t(rate) * size_t(minute) / 60, 0.0), effectsOnly(mix.size(), 0.0);
    // The music loops from the minute's start, at the loudness the mixer gives it, until a jingle.
    size_t musicEnd = mix.size();
    for (const Start& s : log)
        if (s.frame >= best && (s.file == "sound/victory.wav" || s.file == "sound/defeat.wav")) {
            musicEnd = std::min(musicEnd, size_t((s.frame - best) * rate / 60));
            break;
        }
    const std::vector<float> music = decode(assets + musicFile);
    const double musicGain = double(musicVolume * MIX_MAX_VOLUME / 100) / MIX_MAX_VOLUME;
    for (size_t i = 0; i < musicEnd && !music.empty(); ++i)
        mix[i] = music[i % music.size()] * musicGain;
    // Each effect as played: its loudest 100 ms, and the music's RMS over the same second.
    struct Heard {
        int starts = 0, withMusic = 0;
        double loudness = 0, against = 0; // dB, summed over the starts (with music, for `against`)
    };
    std::map<std::string, Heard> heard;
    std::map<std::string, std::vector<float>> sounds;
    int maxTogether = 0;
    std::vector<int> together(mix.size() / 441 + 1, 0);
    size_t starts = 0;
    for (const Start& s : log) {
        if (s.frame < best || s.frame >= best + minute) continue;
        ++starts;
        auto it = sounds.find(s.file);
        if (it == sounds.end()) it = sounds.emplace(s.file, decode(assets + s.file)).first;
        const double gain = double(std::lround(s.volume / 100 * MIX_MAX_VOLUME)) / MIX_MAX_VOLUME;
        const size_t at = size_t((s.frame - best) * rate / 60);
        for (size_t i = 0; i < it->second.size() && at + i < mix.size(); ++i) {
            mix[at + i] += it->second[i] * gain;
            effectsOnly[at + i] += it->second[i] * gain;
        }
        {
            const std::vector<float>& e = it->second;
            const size_t win = std::min<size_t>(e.size(), rate / 10);
            double acc = 0, loudest = 0;
            for (size_t i = 0; i < e.size(); ++i) {
                acc += double(e[i]) * e[i];
                if (i >= win) acc -= double(e[i - win]) * e[i - win];
                loudest = std::max(loudest, acc);
            }
            const double level = std::sqrt(loudest / double(win)) * gain;
            // The music as it sounds around the effect (silent once held).
            double musicLevel = 0;
            {
                double sum = 0;
                size_t k = 0;
                for (size_t i = at; i < at + size_t(rate) && i < mix.size(); ++i, ++k) {
                    const double m = i < musicEnd && !music.empty() ? music[i % music.size()] * musicGain : 0;
                    sum += m * m;
                }
                musicLevel = k ? std::sqrt(sum / double(k)) : 0;
            }
            Heard& h = heard[s.file];
            ++h.starts;
            h.loudness += dbfs(level);
            if (musicLevel > 0) {
                h.against += dbfs(level) - dbfs(musicLevel);
                ++h.withMusic;
            }
        }
        for (size_t k = at / 441; k < std::min(together.size(), (at + it->second.size()) / 441 + 1); ++k)
            maxTogether = std::max(maxTogether, ++together[k]);
    }
    auto figures = [&](const std::vector<double>& v, const char* what) {
        double peak = 0, sum = 0;
        size_t over = 0;
        for (double x : v) {
            peak = std::max(peak, std::abs(x));
            sum += x * x;
            over += std::abs(x) > 32767.0 / 32768.0;
        }
        std::printf("%-22s peak %6.2f dBFS (%.3f)  RMS %6.2f dBFS  samples past full scale: %zu\n", what,
                    dbfs(peak), peak, dbfs(std::sqrt(sum / v.size())), over);
    };
    std::printf("minute from frame %ld to %ld: %zu effects started, at most %d sounding at once\n", best,
                best + minute, starts, maxTogether);
    std::vector<double> musicOnly(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        musicOnly[i] = mix[i] - effectsOnly[i];
    figures(musicOnly, "music alone");
    figures(effectsOnly, "effects alone");
    figures(mix, "music and effects");
    std::printf("%-28s %6s %12s %14s\n", "effect", "starts", "loudness", "against music");
    for (const auto& [file, h] : heard) {
        std::printf("%-28s %6d %8.1f dBFS", file.c_str(), h.starts, h.loudness / h.starts);
        if (h.withMusic)
            std::printf(" %+11.1f dB\n", h.against / h.withMusic);
        else
            std::printf("    no music\n");
    }
    if (!wavOut.empty()) {
        std::ofstream w(wavOut, std::ios::binary);
        auto u32 = [&](uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        w << "RIFF";
        u32(uint32_t(36 + mix.size() * 2));
        w << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        w << "data";
        u32(uint32_t(mix.size() * 2));
        for (double x : mix)
            u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.0, 32767.0 / 32768.0) * 32768))));
    }
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
