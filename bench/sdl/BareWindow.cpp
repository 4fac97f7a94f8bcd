// The yardstick for the game in a window: a bare SDL program with the game's window, renderer and
// vsync settings and nothing else (no engine, no decoding; its pictures are made in memory).
//
//     bench_bare_window first                      presents one full-screen picture, prints when shown
//     bench_bare_window quads FRAME_TIMES OUT      for each frame of a game --frame-times log, draws as
//                                                  many textured quads as that frame drew, presents
//     bench_bare_window picture SECONDS OUT        draws one full-screen picture every frame
//     bench_bare_window presents FRAME_TIMES OUT   for each frame of a game --frame-times log, draws
//                                                  and presents one full-screen picture when the game
//                                                  presented that frame, and only waits when it did not
//     (in a page built with emscripten) page COUNT FRAMES   COUNT quads a frame, printed per frame
//
// OUT gets the game's --frame-times format ("FRAME START_S WORK_MS KEYS PRESENT_MS QUADS", the work
// without the sleep to the next frame), so the same reader measures both. The loop is the plain one: draw,
// present, repeat, 60 frames a second: vsync paces it, or, where the renderer does not wait for the display
// (SDL's software renderer), it sleeps out the rest of each sixtieth of a second.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 720;

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "bench_bare_window: %s: %s\n", what.c_str(), SDL_GetError());
    std::exit(1);
}

// The game's window and renderer: resizable high-DPI window at the design size, accelerated renderer
// with vsync (software when there is none), linear filtering and batching.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool paced = false;
    double next = 0;
    Window() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) die("SDL_Init");
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) die("SDL_CreateWindow");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) die("SDL_CreateRenderer");
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info;
        paced = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                !(info.flags & SDL_RENDERER_SOFTWARE);
        next = now();
    }
    // Presents, then waits for the next sixtieth of a second where the display does not pace it;
    // returns when the present itself was done (a paced present's wait for the display included).
    double present() {
        SDL_RenderPresent(renderer);
        const double done = now();
        wait();
        return done;
    }
    // Waits for the next sixtieth of a second without presenting (a display that paces presents is
    // not asked for one: the time is slept).
    void skip() {
        if (paced) next = std::max(next, now());
        const bool wasPaced = paced;
        paced = false;
        wait();
        paced = wasPaced;
    }
    void wait() {
        next += 1.0 / 60;
        if (paced) return;
        const double ahead = next - now();
        if (ahead > 0.001)
            SDL_Delay(Uint32(ahead * 1000));
        else if (ahead < -1.0 / 60)
            next = now(); // fell behind: start afresh rather than run frames back to back
    }
    ~Window() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool pollQuit() {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e))
            quit = quit || e.type == SDL_QUIT;
        return quit;
    }
    // A picture made in memory: soft-edged discs on a transparent ground (an atlas) or an opaque
    // gradient (a background).
    SDL_Texture* picture(int w, int h, bool opaque) {
        std::vector<Uint8> rgba(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint8* p = &rgba[(size_t(y) * w + x) * 4];
                const int cx = x % 64 - 32, cy = y % 64 - 32;
                p[0] = Uint8(x * 255 / w);
                p[1] = Uint8(y * 255 / h);
                p[2] = Uint8((x ^ y) & 255);
                p[3] = opaque ? 255 : Uint8(cx * cx + cy * cy < 900 ? 255 : 0);
            }
        // In the renderer's first texture format, as a plain program's SDL_CreateTextureFromSurface
        // would choose (the software renderer blends its own layout fastest).
        SDL_RendererInfo info;
        const Uint32 format = SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0 &&
                                      SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
                                      SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0])
                                  ? info.texture_formats[0]
                                  : Uint32(SDL_PIXELFORMAT_RGBA32);
        std::vector<Uint8> pixels(rgba.size());
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, format, pixels.data(), w * 4);
        SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) die("SDL_CreateTexture");
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }
};

struct Log {
    std::FILE* out;
    explicit Log(const char* path) : out(std::fopen(path, "w")) {
        if (!out) {
            std::fprintf(stderr, "bench_bare_window: cannot write '%s'\n", path);
            std::exit(1);
        }
        std::fputs("# frame start_s work_ms keys present_ms quads\n", out);
    }
    ~Log() { std::fclose(out); }
    void frame(int n, double start, double presentStart, double end, int quads) {
        std::fprintf(out, "%d %.6f %.3f 1 %.3f %d\n", n, start, (end - start) * 1000,
                     (end - presentStart) * 1000, quads);
    }
};

// One column of each frame of a game --frame-times log (columns counted from 0).
std::vector<double> columnPerFrame(const char* path, int column) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "bench_bare_window: cannot read '%s'\n", path);
        std::exit(1);
    }
    std::vector<double> values;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        double v = 0;
        for (int c = 0; c <= column && words >> v; ++c) {
        }
        if (words) values.push_back(v);
    }
    return values;
}

// The number of quads each frame of a game --frame-times log drew (its sixth column).
std::vector<int> quadsPerFrame(const char* path) {
    std::vector<int> quads;
    for (double q : columnPerFrame(path, 5))
        quads.push_back(int(q));
    return quads;
}

int first() {
    Window w;
    SDL_Texture* ground = w.picture(kWidth, kHeight, true);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_RenderCopy(w.renderer, ground, nullptr, nullptr);
    SDL_RenderPresent(w.renderer);
    std::printf("first_present_s %.6f\n", now());
    return 0;
}

// One frame of `count` quads: the first is the full-screen ground, the others 64-pixel sprites
// moving over it, from `atlases` (in runs, so that the frame binds `binds` textures: the ground and the
// runs of sprites, taking the atlases in turn).
void drawQuads(SDL_Renderer* renderer, SDL_Texture* ground, SDL_Texture* const* atlases, int count, int frame,
               int binds = 2) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const int runs = std::max(1, std::min(binds - 1, count - 1));
    for (int q = 0; q < count; ++q) {
        if (q == 0) {
            SDL_RenderCopy(renderer, ground, nullptr, nullptr);
            continue;
        }
        const SDL_Rect src{(q % 16) * 64, (q / 16 % 16) * 64, 64, 64};
        const SDL_FRect dst{float((q * 97 + frame * 3) % (kWidth - 64)), float((q * 61) % (kHeight - 64)), 64,
                            64};
        SDL_RenderCopyF(renderer, atlases[(q - 1) * runs / std::max(1, count - 1) % 2], &src, &dst);
    }
}

int quads(const char* frameTimes, const char* outPath) {
    const std::vector<int> counts = quadsPerFrame(frameTimes);
    Window w;
    SDL_Texture* ground = w.picture(kWidth, kHeight, true);
    SDL_Texture* atlas = w.picture(1024, 1024, false);
    Log log(outPath);
    for (size_t f = 0; f < counts.size() && !w.pollQuit(); ++f) {
        const double start = now();
        drawQuads(w.renderer, ground, &atlas, counts[f], int(f));
        const double presentStart = now();
        log.frame(int(f) + 1, start, presentStart, w.present(), counts[f]);
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
// In a page, the browser's animation frames drive the loop (as they drive the game's): `page COUNT
// FRAMES [BINDS]` draws COUNT quads a frame binding BINDS textures (2) and prints each frame's work (drawing
// and the present call) as a "bare-frame-times" line in the frame-time format, then "bare-done".
struct Page {
    Window* window;
    SDL_Texture* ground;
    SDL_Texture* atlases[2];
    int count, frames, binds, frame = 0;
};

void pageFrame(void* arg) {
    Page& p = *static_cast<Page*>(arg);
    const double start = now();
    drawQuads(p.window->renderer, p.ground, p.atlases, p.count, p.frame, p.binds);
    const double presentStart = now();
    SDL_RenderPresent(p.window->renderer);
    const double end = now();
    ++p.frame;
    std::printf("bare-frame-times %d %.6f %.3f 1 %.3f %d\n", p.frame, start, (end - start) * 1000,
                (end - presentStart) * 1000, p.count);
    if (p.frame >= p.frames) {
        std::printf("bare-done\n");
        emscripten_cancel_main_loop();
    }
}

int page(int count, int frames, int binds) {
    static Window w;
    static Page p{&w,
                  w.picture(kWidth, kHeight, true),
                  {w.picture(1024, 1024, false), w.picture(1024, 1024, false)},
                  count,
                  frames,
                  binds};
    emscripten_set_main_loop_arg(pageFrame, &p, 0, 1);
    return 0;
}
#endif

int picture(double seconds, const char* outPath) {
    Window w;
    SDL_Texture* ground = w.picture(kWidth, kHeight, true);
    Log log(outPath);
    const double end = now() + seconds;
    for (int f = 1; now() < end && !w.pollQuit(); ++f) {
        const double start = now();
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        SDL_RenderCopy(w.renderer, ground, nullptr, nullptr);
        const double presentStart = now();
        log.frame(f, start, presentStart, w.present(), 1);
    }
    return 0;
}

// A frame the game presented took time in its present column; one it skipped (it would have shown
// what the window already shows) took next to none.
int presents(const char* frameTimes, const char* outPath) {
    constexpr double kPresentedMs = 0.05;
    const std::vector<double> presentMs = columnPerFrame(frameTimes, 4);
    Window w;
    SDL_Texture* ground = w.picture(kWidth, kHeight, true);
    Log log(outPath);
    for (size_t f = 0; f < presentMs.size() && !w.pollQuit(); ++f) {
        const double start = now();
        if (presentMs[f] < kPresentedMs) {
            w.skip();
            continue;
        }
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        SDL_RenderCopy(w.renderer, ground, nullptr, nullptr);
        const double presentStart = now();
        log.frame(int(f) + 1, start, presentStart, w.present(), 1);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "first" && argc == 2) return first();
    if (mode == "quads" && argc == 4) return quads(argv[2], argv[3]);
    if (mode == "picture" && argc == 4) return picture(std::atof(argv[2]), argv[3]);
    if (mode == "presents" && argc == 4) return presents(argv[2], argv[3]);
#ifdef __EMSCRIPTEN__
    if (mode == "page" && (argc == 4 || argc == 5))
        return page(std::atoi(argv[2]), std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 2);
#endif
    std::fprintf(stderr, "usage: bench_bare_window first | quads FRAME_TIMES OUT | picture SECONDS OUT | "
                         "presents FRAME_TIMES OUT\n");
    return 2;
}
