// Drawing benchmarks: a full frame of 300 atlas sprites against a bare SDL loop drawing the same
// rectangles, a battle-like frame of many textures drawn in order and by texture, and decoding 27
// atlas-sized pictures with the worker pool against one thread.
#include "bench/sdl/BareSdl.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/core/Layer.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace mf;

namespace {

// Times the engine's frame drawing against a plain SDL loop, and picture decoding at several
// worker counts. FrameScene describes one picture twice, as a node tree for renderFrame and as a
// quad list for benchsdl::BareScene, with pixels that pattern makes from fixed seeds. The frame
// benchmarks build their FrameScene before any renderer, since building it resets the engine
// state. The decoding benchmark needs no scene and reads PNG files that AtlasFolder writes on
// first use.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSprites = 300, kAtlases = 3, kCell = 64, kAtlasSide = 512;

// A small deterministic generator so both sides draw the very same scene on every run.
struct Lcg {
    uint32_t s;
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result is at least 0 and
    // stays below 1.
    float unit() { return float(next() >> 8) / float(1u << 24); }
};

// Size and seed alone decide the pixels, as the generator advances once per pixel, row by row. The
// benchmarks rely on this when they make the background again with seed 7.
Image pattern(int w, int h, uint32_t seed) {
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    Lcg rng{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            const uint8_t noise = uint8_t(rng.next() >> 27);
            p[0] = uint8_t((x * 255 / w) ^ noise);
            // Noise is 0 to 31, so the sum can pass 255 and wrap: in the bottom row of a 720-high
            // picture, 719 * 255 / 720 = 254, and 254 + 31 = 285 is stored as 29.
            p[1] = uint8_t((y * 255 / h) + noise);
            p[2] = uint8_t(seed * 40 + noise);
            // Round-cornered cells: the outer pixels of each cell are transparent, as in real atlases.
            const int cx = x % kCell, cy = y % kCell;
            p[3] = (cx < 2 || cy < 2 || cx >= kCell - 2 || cy >= kCell - 2) ? 0 : 255;
        }
    return img;
}

// The scene of one benchmark: our node tree and the same rectangles for the bare loop.
struct FrameScene {
    std::vector<Image> atlases;
    Ref<Scene> scene;
    std::vector<benchsdl::Quad> quads;
    std::vector<Ref<Texture2D>> textures;
    std::vector<Ref<SpriteFrame>> frames;

    FrameScene() {
        setGameInfo({"bench", "bench", Size(kWidth, kHeight)});
        EngineState::reset();
        Image background = pattern(kWidth, kHeight, 7);
        for (int a = 0; a < kAtlases; ++a)
            atlases.push_back(pattern(kAtlasSide, kAtlasSide, uint32_t(a + 1)));
        std::vector<Image> bareAtlases = atlases;
        bareAtlases.push_back(background);

        scene = Scene::create();
        auto frameOf = [&](Ref<Texture2D> tex, Rect rect) {
            auto f = makeRef<SpriteFrame>();
            f->texture = std::move(tex);
            f->rect = rect;
            f->originalSize = rect.size;
            frames.push_back(f);
            return f;
        };
        auto bgTex = makeRef<Texture2D>("background", background);
        textures.push_back(bgTex);
        auto bg = Sprite::createWithSpriteFrame(frameOf(bgTex, Rect(0, 0, kWidth, kHeight)).get());
        bg->setPosition(kWidth / 2.0f, kHeight / 2.0f);
        scene->addChild(bg, -1);
        // Index kAtlases means the background must follow the atlases in the list given to
        // BareScene. Its quad comes first because the bare loop draws in list order, matching the
        // z-order of -1 in the tree.
        quads.push_back({kAtlases, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight});

        for (int a = 0; a < kAtlases; ++a)
            textures.push_back(makeRef<Texture2D>("atlas", atlases[a]));
        Lcg rng{42};
        const int perRow = kAtlasSide / kCell;
        for (int i = 0; i < kSprites; ++i) {
            // Grouped by atlas as a game's layers are: monsters, then tanks, then effects.
            const int a = i * kAtlases / kSprites;
            const int cell = int(rng.next() % (perRow * perRow));
            // An atlas row has 512 / 64 = 8 cells, so cell 10 is column 2, row 1, and starts at
            // (128, 64).
            const Rect src(float(cell % perRow * kCell), float(cell / perRow * kCell), kCell, kCell);
            // The margin of 32 is half a cell, which keeps the whole sprite inside the frame.
            const float x = 32 + rng.unit() * (kWidth - 64), y = 32 + rng.unit() * (kHeight - 64);
            // The background sits at textures[0], so atlas a is one further on.
            auto s = Sprite::createWithSpriteFrame(frameOf(textures[a + 1], src).get());
            s->setPosition(x, y);
            scene->addChild(s);
            // Sprites are placed by their centre with y upwards, quads by their top-left corner
            // with y downwards: y = 32 becomes 720 - 32 - 32 = 656, the lowest 64 rows.
            quads.push_back({a, src.origin.x, src.origin.y, kCell, kCell, x - kCell / 2.0f,
                             kHeight - y - kCell / 2.0f, kCell, kCell});
        }
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoopStep();
    }
    // The reset runs before the members are destroyed, while the scene, textures and frames still
    // exist.
    ~FrameScene() { EngineState::reset(); }
};

void BM_OurFrame(benchmark::State& state) {
    FrameScene s;
    auto renderer = createOffscreenRenderer(kWidth, kHeight);
    for (auto _ : state)
        renderFrame(*renderer, kWidth, kHeight);
    state.counters["draw_calls"] = renderer->drawCallsLastFrame();
}
BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);

void BM_BareSdlFrame(benchmark::State& state) {
    FrameScene s;
    benchsdl::BareScene bare(kWidth, kHeight, [&] {
        auto all = s.atlases;
        // Appended last to get index 3, which the first quad uses.
        all.push_back(pattern(kWidth, kHeight, 7));
        return all;
    }());
    for (auto _ : state)
        bare.drawFrame(s.quads);
}
BENCHMARK(BM_BareSdlFrame)->Unit(benchmark::kMillisecond);

// Both in the same iterations, so the ratio is not skewed by the machine's mood between runs.
void BM_FrameOverheadRatio(benchmark::State& state) {
    FrameScene s;
    auto renderer = createOffscreenRenderer(kWidth, kHeight);
    auto all = s.atlases;
    all.push_back(pattern(kWidth, kHeight, 7));
    benchsdl::BareScene bare(kWidth, kHeight, all);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderFrame(*renderer, kWidth, kHeight);
        // One reading ends our span and starts the bare one, so no time falls between them.
        auto t1 = Clock::now();
        bare.drawFrame(s.quads);
        auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
    // A ratio of the summed times, not a mean of per-frame ratios: 6 ms against 4 ms a frame gives
    // 1.5.
    state.counters["overhead_ratio"] =
        std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
}
BENCHMARK(BM_FrameOverheadRatio)->Unit(benchmark::kMillisecond);

// A frame shaped like a battle's: a full-screen picture, then 30 units on a grid, each a body and a
// badge over it from textures that repeat every 12 units, then a row of 12 icons and one label: 74
// quads from 38 textures, no two in a row of one texture. Drawn in order they take 74 batches; by
// texture, one batch for each texture.
struct InterleavedScene {
    Ref<Scene> scene;
    std::vector<Ref<Texture2D>> textures;

    InterleavedScene() {
        setGameInfo({"bench", "bench", Size(kWidth, kHeight)});
        EngineState::reset();
        for (int t = 0; t < 38; ++t)
            textures.push_back(makeRef<Texture2D>("interleaved", t ? pattern(kCell, kCell, uint32_t(t))
                                                                   : pattern(kWidth, kHeight, 7)));
        scene = Scene::create();
        auto add = [&](int texture, float x, float y) {
            auto f = makeRef<SpriteFrame>();
            f->texture = textures[size_t(texture)];
            f->rect = Rect(0, 0, float(texture ? kCell : kWidth), float(texture ? kCell : kHeight));
            f->originalSize = f->rect.size;
            auto s = Sprite::createWithSpriteFrame(f.get());
            s->setPosition(x, y);
            scene->addChild(s);
        };
        add(0, kWidth / 2.0f, kHeight / 2.0f);
        for (int u = 0; u < 30; ++u) {
            const float x = 80 + float(u % 10) * 112, y = 120 + float(u / 10) * 160;
            add(1 + u % 12, x, y);
            add(13 + u % 12, x + 20, y + 30);
        }
        for (int i = 0; i < 12; ++i)
            add(25 + i, 100 + float(i) * 90, 660);
        add(37, 640, 40);
        Director::getInstance().runWithScene(scene);
        Director::getInstance().mainLoopStep();
    }
    ~InterleavedScene() { EngineState::reset(); }
};

// Takes the batches and draws nothing: the cost of the draw list itself.
class CountingRenderer : public Renderer {
  public:
    TextureId createTexture(const Image&) override { return ++mNext; }
    void destroyTexture(TextureId) override {}
    void beginFrame(int, int, Color4B) override { mCalls = 0; }
    void drawTriangles(TextureId, const Vertex*, int, const int*, int) override { ++mCalls; }
    void fillRect(float, float, float, float, Color4B) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    int drawCallsLastFrame() const override { return mCalls; }

  private:
    TextureId mNext = 0;
    int mCalls = 0;
};

// Arg 0: quads sent in drawing order; 1: by texture.
void BM_InterleavedDrawList(benchmark::State& state) {
    InterleavedScene s;
    CountingRenderer renderer;
    renderer.frameStorage().byTexture = state.range(0) != 0;
    for (auto _ : state)
        renderFrame(renderer, kWidth, kHeight);
    state.counters["draw_calls"] = renderer.drawCallsLastFrame();
    state.counters["quads"] = renderer.quadsLastFrame();
}
BENCHMARK(BM_InterleavedDrawList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_InterleavedSoftwareFrame(benchmark::State& state) {
    InterleavedScene s;
    auto renderer = createOffscreenRenderer(kWidth, kHeight);
    renderer->frameStorage().byTexture = state.range(0) != 0;
    for (auto _ : state)
        renderFrame(*renderer, kWidth, kHeight);
    state.counters["quads"] = renderer->quadsLastFrame();
}
BENCHMARK(BM_InterleavedSoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 27 noisy 1024 x 1024 pictures, written once per run into a temporary folder.
struct AtlasFolder {
    // The process id keeps runs at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mf-bench-atlases-" + std::to_string(::getpid()));
    AtlasFolder() {
        std::filesystem::create_directories(dir);
        for (int i = 0; i < 27; ++i) {
            std::string error;
            if (!writePng(pattern(1024, 1024, uint32_t(100 + i)),
                          (dir / ("atlas-" + std::to_string(i) + ".png")).string(), error))
                std::fprintf(stderr, "bench: %s\n", error.c_str());
        }
    }
    ~AtlasFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(dir, ec);
    }
};

const std::filesystem::path& atlasFolder() {
    // Built on the first call, so runs without the decoding benchmark write no files; removed at
    // process exit.
    static const AtlasFolder folder;
    return folder.dir;
}

void BM_DecodeAtlases(benchmark::State& state) {
    const int workers = int(state.range(0));
    auto decoder = createImageDecoder();
    int loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineState::reset();
        // The first call also writes the pictures, which is why it belongs in the paused part.
        FileUtils::getInstance().setAssetsRoot(atlasFolder().string());
        // Only a raw pointer is handed over, so decoder has to outlive the loop and the final
        // reset.
        RenderServices::get().decoder = decoder.get();
        auto& cache = TextureCache::getInstance();
        cache.setWorkerCount(workers);
        loaded = 0;
        state.ResumeTiming();
        for (int i = 0; i < 27; ++i)
            cache.addImageAsync("atlas-" + std::to_string(i) + ".png", [&](Texture2D*) { ++loaded; });
        // The hand-back at the end of the next frame waits for every decode.
        Director::getInstance().mainLoopStep();
    }
    // loaded restarts at 0 in each iteration, so this checks the last one.
    if (loaded != 27) state.SkipWithError("not every picture reported back");
    state.counters["workers"] = workers ? workers : double(std::max(1u, std::thread::hardware_concurrency()));
    EngineState::reset();
}
// Wall-clock time is needed because the decoding happens on worker threads, which the main
// thread's CPU time would miss.
BENCHMARK(BM_DecodeAtlases)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
