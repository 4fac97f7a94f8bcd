// The battle's per-frame update alone (no drawing) in the heaviest wave of pass 20, with all six tanks
// built and firing against none, per frame; the frame budget at 60 frames per second is 16.7 ms. And the
// whole frame's own work in the same fight: the step and the drawing up to the renderer's queue (what a
// browser frame does before its present call).
#include "app/GameApplication.h"
#include "app/GameScene.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/WaveTable.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "tests/engine/io/TempStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPass = 20;
// A field is played this long before it is set up afresh, so the fight stays at full strength.
constexpr int kFramesPerField = 600;

// The wave of the pass with the most monsters.
std::vector<int> heaviestWave() {
    std::vector<int> best;
    for (int w = 1; w <= game::waveCount(kPass); ++w) {
        std::vector<int> types;
        for (int s = 0; s < game::kWaveSlots; ++s)
            if (int t = game::waveSlot(kPass, w, s)) types.push_back(t);
        if (types.size() > best.size()) best = types;
    }
    return best;
}

class Field {
  public:
    explicit Field(bool tanks) : mTanks(tanks) {}
    ~Field() { mf::EngineState::reset(); }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // A running battle of pass 20: its heaviest wave spread over the three floors on the way to the
    // defenders, and the six tanks built when asked.
    // Later fields replace the scene as a restart does, so pictures and fonts stay loaded as in a game.
    GameLayer* setUp() {
        if (!mStarted) {
            mf::setGameInfo(moatfallGameInfo());
            mf::EngineState::reset();
            mf::KeyValueStore::setPath(mStore.file());
            mf::FileUtils::getInstance().setAssetsRoot(MOATFALL_BENCH_ASSETS);
            mf::FileUtils::getInstance().addSearchPath("csb/");
            mStarted = true;
        }
        mf::seedRandom(7);
        GameData* data = GameData::getInstance();
        data->setNowSelectPass(kPass);
        data->setDiamondAmount(100000);
        auto scene = GameScene::create();
        if (mf::Director::getInstance().getRunningScene()) {
            mf::Director::getInstance().replaceScene(scene);
            mf::Director::getInstance().mainLoopStep(); // the new scene takes over
        } else {
            mf::Director::getInstance().runWithScene(scene);
        }
        for (int i = 0; i < 102; ++i)
            mf::Director::getInstance().mainLoopStep();
        GameLayer* layer = scene->getChildByName<GameLayer>("GameLayer");
        layer->removeChildByName("OkTip"); // no count-down, no further waves: the field stays as set
        layer->resumeGame();
        const std::vector<int> wave = heaviestWave();
        for (size_t i = 0; i < wave.size(); ++i) {
            const int floor = static_cast<int>(i % 3) + 1;
            auto m = Monster::createMonster(wave[i], floor);
            const auto& spawn = game::kConveyTargets[static_cast<size_t>(floor - 1)];
            m->setPosition(spawn.x, spawn.y);
            m->convey();
            m->stopAllActions();
            m->conveyFinish();
            m->setPosition(spawn.x - 40.0f * static_cast<float>(i / 3), spawn.y - game::kConveyDrop);
            layer->mMonsters.push_back(m);
            layer->addChild(m);
        }
        if (mTanks) {
            for (int slot = 0; slot < 6; ++slot) {
                layer->mSelectIndex = slot;
                layer->mTankBoxIndex = slot / 2;
                layer->createTank();
            }
        }
        // The update is driven by hand below, to time it alone.
        layer->unscheduleUpdate();
        return layer;
    }

  private:
    mf::test::TempStore mStore;
    bool mTanks;
    bool mStarted = false;
};

void BM_BattleUpdate(benchmark::State& state) {
    mf::setLogSink([](const std::string&) {});
    Field field(state.range(0) != 0);
    GameLayer* layer = field.setUp();
    // One field played untimed first: pictures and fonts load on their first use, once per process.
    for (int f = 0; f < kFramesPerField; ++f)
        mf::Director::getInstance().mainLoopStep();
    layer = field.setUp();
    int frame = 0;
    double frameSeconds = 0, longest = 0, longestWithoutKill = 0;
    int slow = 0;
    size_t bullets = 0, monsters = 0;
    for (auto _ : state) {
        if (frame == kFramesPerField) {
            layer = field.setUp();
            frame = 0;
        }
        const size_t alive = layer->mMonsters.size();
        auto begin = std::chrono::steady_clock::now();
        layer->update(0);
        auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - begin).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        if (layer->mMonsters.size() == alive) longestWithoutKill = std::max(longestWithoutKill, seconds);
        if (seconds > 0.0005) ++slow;
        // The rest of the frame (actions, timers) runs untimed here and is reported beside it.
        auto restBegin = std::chrono::steady_clock::now();
        mf::Director::getInstance().mainLoopStep();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - restBegin).count() +
                        std::chrono::duration<double>(end - begin).count();
        bullets += layer->mBullets.size();
        monsters += layer->mMonsters.size();
        ++frame;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["whole_frame_ms"] = frameSeconds / n * 1000;
    state.counters["budget_share_%"] = frameSeconds / n / (1.0 / 60) * 100;
    state.counters["longest_update_us"] = longest * 1e6;
    state.counters["updates_over_0.5ms"] = slow;
    // A kill writes the new diamond amount to the store at once.
    state.counters["longest_without_kill_us"] = longestWithoutKill * 1e6;
    state.counters["bullets"] = static_cast<double>(bullets) / n;
    state.counters["monsters"] = static_cast<double>(monsters) / n;
}

// Between two frames a browser or a window's present goes through megabytes of its own (the GPU
// process's commands, the compositor, the driver's copies): a frame starts with little of the game's
// data in the processor's caches. Reading a buffer larger than them makes that so here.
void evictCaches() {
    static std::vector<unsigned char> other(64u << 20, 1);
    static unsigned sum = 0;
    for (size_t i = 0; i < other.size(); i += 64)
        sum += other[i]++;
    benchmark::DoNotOptimize(sum);
}

// One whole frame of the fight: the loop's step, then the scene drawn into an off-screen renderer up to
// what it queues (the rasterising, as a window's present, is left out).
void BM_BattleFrame(benchmark::State& state) {
    mf::setLogSink([](const std::string&) {});
    auto& services = mf::RenderServices::get();
    std::unique_ptr<mf::TextRasterizer> text = mf::createTextRasterizer();
    services.text = text.get();
    auto renderer = mf::createOffscreenRenderer(1280, 720);
    {
        Field field(true);
        GameLayer* layer = field.setUp();
        // The layer's update is driven by hand here too, as the loop would run it.
        auto frame = [&] {
            layer->update(0);
            mf::Director::getInstance().mainLoopStep();
            mf::drawFrame(*renderer, 1280, 720);
        };
        for (int f = 0; f < kFramesPerField; ++f)
            frame();
        layer = field.setUp();
        int played = 0;
        double stepSeconds = 0;
        size_t quads = 0, nodes = 0;
        for (auto _ : state) {
            if (played == kFramesPerField) {
                layer = field.setUp();
                played = 0;
            }
            if (state.range(0)) evictCaches();
            auto begin = std::chrono::steady_clock::now();
            layer->update(0);
            mf::Director::getInstance().mainLoopStep();
            auto stepped = std::chrono::steady_clock::now();
            mf::drawFrame(*renderer, 1280, 720);
            auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
            stepSeconds += std::chrono::duration<double>(stepped - begin).count();
            quads += static_cast<size_t>(renderer->quadsLastFrame());
            nodes += layer->getChildrenCount();
            ++played;
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["step_us"] = stepSeconds / n * 1e6;
        state.counters["quads"] = static_cast<double>(quads) / n;
        state.counters["layer_children"] = static_cast<double>(nodes) / n;
    }
    renderer.reset(); // before the services it drew with
    services.text = nullptr;
}

} // namespace

BENCHMARK(BM_BattleFrame)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10 * kFramesPerField)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Ten fields of 600 frames each: enough frames to average, without thousands of set-ups.
BENCHMARK(BM_BattleUpdate)
    ->ArgName("tanks")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10 * kFramesPerField)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
