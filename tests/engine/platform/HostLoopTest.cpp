// The loop driven one pass at a time by a host that owns it (as a browser's main loop does): the same
// frames, keys and ending as run, and a run that cannot begin says so at start.
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Frames back to back, as the headless backend runs them; counts what the loop asks of it.
class CountingBackend : public mf::Backend {
  public:
    int* presents = nullptr;
    bool open(const std::string&, int, int, std::string&) override { return true; }
    void pollEvents(std::vector<mf::PlatformEvent>&) override {}
    bool realtime() const override { return false; }
    double seconds() const override { return 0; }
    void present() override { ++*presents; }
    bool capture(mf::Image&, std::string&) override { return false; }
    void idle(double) override {}
};

// Counts the frames that run and the OK presses that reach it.
class Counter : public mf::Layer {
  public:
    int frames = 0;
    std::vector<int> presses; // frame of each OK press
    void update(float) override { ++frames; }
    void onKeyPressed(mf::KeyCode code, mf::KeyEvent*) override {
        if (code == mf::KeyCode::Enter) presses.push_back(frames);
    }
};

class CountingApp : public mf::Application {
  public:
    mf::Ref<Counter> counter = mf::createWithInit<Counter>();
    bool applicationDidFinishLaunching() override {
        auto scene = mf::Scene::create();
        scene->addChild(counter);
        counter->scheduleUpdate();
        counter->setKeyboardEnabled(true);
        mf::Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

using HostLoop = EngineFixture;

TEST_F(HostLoop, RunsOneStepAPassAndEndsAsRunDoes) {
    mf::RunOptions options;
    options.frames = 30;
    options.keys = {{20, mf::KeyCode::Enter, mf::ScriptedKey::Kind::Tap}, {5, mf::KeyCode::Enter}};
    CountingApp app;
    int presents = 0;
    auto backend = std::make_unique<CountingBackend>();
    backend->presents = &presents;
    ASSERT_TRUE(app.start(options, std::move(backend)));
    int passes = 0;
    while (app.frame()) {
        ++passes;
        EXPECT_EQ(mf::Director::getInstance().frameCount(), uint64_t(passes)) << "one step each pass";
    }
    EXPECT_EQ(passes, 30);
    EXPECT_EQ(presents, 30);
    EXPECT_FALSE(app.frame()) << "a run that is over stays over";
    EXPECT_EQ(app.counter->presses, (std::vector<int>{4, 19})) << "the key script's keys, in frame order";
    EXPECT_EQ(app.finish(), 0);
    EXPECT_EQ(mf::Director::getInstance().frameCount(), 0u) << "finish resets the engine";
}

TEST_F(HostLoop, ARunThatCannotBeginSaysSoAtStart) {
    mf::RunOptions options;
    options.assets = "/nowhere/at/all";
    CountingApp app;
    int presents = 0;
    auto backend = std::make_unique<CountingBackend>();
    backend->presents = &presents;
    EXPECT_FALSE(app.start(options, std::move(backend)));
    EXPECT_FALSE(app.frame());
    EXPECT_EQ(app.finish(), 2);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(app.counter->frames, 0);
}

} // namespace
