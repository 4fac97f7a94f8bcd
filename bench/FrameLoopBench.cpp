// Cost of one fixed step of the frame loop with thousands of nodes, running actions and timers.
#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/core/Layer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FrameLoopStep(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    mf::EngineState::reset();
    auto& director = mf::Director::getInstance();
    auto scene = mf::Scene::create();
    director.runWithScene(scene);
    long fired = 0;
    for (int i = 0; i < nodes; ++i) {
        auto n = mf::Node::create();
        n->setPosition(float(i % 1280), float(i % 720));
        scene->addChild(n, i % 7);
        // Every node moves back and forth, and every other node has a timer.
        std::function<void(mf::Node*)> bounce = [&bounce](mf::Node* node) {
            node->runAction(mf::sequence(mf::MoveBy::create(1.0f, {50, 0}),
                                         mf::MoveBy::create(1.0f, {-50, 0}), mf::CallFunc::create(bounce)));
        };
        bounce(n.get());
        if (i % 2 == 0) n->schedule("tick", 0.15f + 0.05f * (i % 5), [&fired](float) { ++fired; });
        if (i % 10 == 0) n->scheduleUpdate();
    }
    for (auto _ : state)
        director.mainLoopStep();
    state.counters["nodes"] = nodes;
    state.counters["timers"] = double(director.getScheduler().timerCount());
    benchmark::DoNotOptimize(fired);
    mf::EngineState::reset();
}

} // namespace

BENCHMARK(BM_FrameLoopStep)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMicrosecond);
