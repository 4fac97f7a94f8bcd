// The window's modes on the dummy video driver: the full screen takes the desktop's size and hides the
// mouse pointer; --mute opens no sound device; a display-paced loop keeps 60 game steps per second; the
// loop's thread asks for a short time slice, which the threads it starts do not take.
#include "engine/audio/Music.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/sdl/ThreadSlice.h"
#include "tests/engine/io/TempStore.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

// Each run has a store of its own: a game refuses a store another test's game holds.
class DummyDrivers : public ::testing::Test {
  protected:
    mf::test::TempStore store;
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(DummyDrivers, FullScreenTakesTheDesktopAndHidesThePointer) {
    struct Case {
        bool fullscreen;
        bool pointerShown;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullscreen ? "full screen" : "window");
        mf::WindowOptions options;
        options.fullscreen = c.fullscreen;
        auto backend = mf::createSdlBackend(options);
        std::string error;
        ASSERT_TRUE(backend->open("Moatfall", 1280, 720, error)) << error;
        SDL_DisplayMode desktop;
        ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
        int w = 0, h = 0;
        if (c.fullscreen) {
            ASSERT_TRUE(backend->frameSize(w, h));
            EXPECT_EQ(w, desktop.w);
            EXPECT_EQ(h, desktop.h);
        } else if (backend->frameSize(w, h)) {
            EXPECT_EQ(w, 1280);
            EXPECT_EQ(h, 720);
        }
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, c.pointerShown);
        backend.reset();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the pointer comes back when the game closes";
    }
}

#if defined(__linux__) && defined(SYS_sched_getattr)
using mf::SchedAttr;

// The calling thread's time slice in nanoseconds, as the kernel reports it.
uint64_t sliceNs() {
    SchedAttr attr{};
    return syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0 ? attr.runtime : 0;
}

// Whether this kernel keeps a slice a fair-share thread asks for (Linux 6.12 and later), tried on a
// thread of its own, which first reads the slice a new thread gets.
bool kernelKeepsSlices(uint64_t& newThreads) {
    bool kept = false;
    std::thread([&] {
        newThreads = sliceNs();
        SchedAttr attr{};
        attr.size = sizeof attr;
        attr.runtime = 700 * 1000;
        kept = syscall(SYS_sched_setattr, 0, &attr, 0) == 0 && sliceNs() == attr.runtime;
    }).join();
    return kept;
}

TEST_F(DummyDrivers, TheLoopsThreadAsksForAShortSliceAndTheThreadsItStartsDoNot) {
    uint64_t newThreads = 0;
    if (!kernelKeepsSlices(newThreads))
        GTEST_SKIP() << "this kernel keeps no slice of a fair-share thread's own";
    auto backend = mf::createSdlBackend(mf::WindowOptions{});
    std::string error;
    ASSERT_TRUE(backend->open("Moatfall", 1280, 720, error)) << error;
    const uint64_t loop = sliceNs();
    uint64_t started = 0;
    std::thread([&] { started = sliceNs(); }).join();
    // Back to the default for the tests that follow.
    SchedAttr attr{};
    attr.size = sizeof attr;
    syscall(SYS_sched_setattr, 0, &attr, 0);
    EXPECT_EQ(loop, 500u * 1000u);
    EXPECT_EQ(started, newThreads) << "a thread the loop starts takes the default";
}
#endif

class StepCounter : public mf::Node {
  public:
    int steps = 0;
    void update(float) override { ++steps; }
};

// What a paced backend saw, reported as the loop frees it.
struct PaceReport {
    double clock = 0;
    int presents = 0, sleeps = 0, fewestSteps = 1000, mostSteps = 0; // game steps shown per present
};

// A real-time backend whose clock moves only when the loop waits: by sleeping, or by presenting in
// step with a display of `hz` refreshes per second.
class PacedBackend : public mf::Backend {
  public:
    PacedBackend(double hz, bool vsync, PaceReport& report, const StepCounter& counter)
        : mHz(hz), mVsync(vsync), mReport(report), mCounter(counter) {}
    ~PacedBackend() override { mReport.clock = mClock; }
    bool open(const std::string&, int, int, std::string&) override { return true; }
    void pollEvents(std::vector<mf::PlatformEvent>&) override {}
    bool realtime() const override { return true; }
    double seconds() const override { return mClock; }
    bool vsync() const override { return mVsync; }
    void present() override {
        ++mReport.presents;
        const int shown = mCounter.steps - mStepsAtLastPresent;
        mStepsAtLastPresent = mCounter.steps;
        if (mCounter.steps > 1) { // the first present follows the loop's start-up, not a refresh
            mReport.fewestSteps = std::min(mReport.fewestSteps, shown);
            mReport.mostSteps = std::max(mReport.mostSteps, shown);
        }
        if (mVsync) mClock = (std::floor(mClock * mHz + 1e-6) + 1) / mHz; // waits for the next refresh
    }
    bool capture(mf::Image&, std::string&) override { return false; }
    void idle(double s) override {
        ++mReport.sleeps;
        mClock += s > 0 ? s : 1e-4;
    }

  private:
    double mHz;
    bool mVsync;
    PaceReport& mReport;
    const StepCounter& mCounter;
    double mClock = 0;
    int mStepsAtLastPresent = 0;
};

class CountingApp : public mf::Application {
  public:
    mf::Ref<StepCounter> counter{new StepCounter()};
    bool audioOpen = false;
    bool applicationDidFinishLaunching() override {
        // The device opens beside the first frames; this app waits for it to see whether it opened.
        mf::finishAudioOpening(true);
        audioOpen = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        auto scene = mf::Scene::create();
        scene->addChild(counter);
        counter->scheduleUpdate();
        mf::Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST_F(DummyDrivers, MuteOpensNoSoundDevice) {
    for (bool mute : {false, true}) {
        mf::EngineState::reset();
        CountingApp app;
        mf::RunOptions options;
        options.frames = 2;
        options.mute = mute;
        options.store = store.file();
        PaceReport report;
        ASSERT_EQ(app.run(options, std::make_unique<PacedBackend>(60, false, report, *app.counter)), 0);
        EXPECT_EQ(app.audioOpen, !mute) << (mute ? "muted" : "with sound");
    }
}

using Pacing = DummyDrivers;

TEST_F(Pacing, ADisplayPacedLoopKeepsSixtyStepsPerSecondAtAnyRefreshRate) {
    struct Case {
        double hz;
        bool vsync;
        int fewest, most; // game steps shown per present
        double seconds = 4.0;
        uint64_t frames = 240;
    } cases[] = {
        {60, true, 1, 1},  // one step per refresh, none doubled or skipped
        {120, true, 0, 1}, // a faster display shows some frames twice
        {144, true, 0, 1},
        {50, true, 1, 2}, // a slower one runs two steps in some refreshes
        {75, true, 0, 1},
        {60, false, 1, 1}, // no vsync: the loop sleeps by itself
        // A display that misses its own timing by a few per cent (Xvfb's refreshes come some 63 times a
        // second) or sits near 60 Hz (televisions at 59.94) sets no pace of its own: over a minute the
        // game keeps real time, showing a frame twice or two steps in one refresh now and then.
        {63, true, 0, 1},
        {57.5, true, 1, 2},
        {61.3, true, 0, 1, 60, 3600},
        {59.94, true, 1, 2, 60, 3600},
        {54.5, true, 1, 2, 60, 3600},
        {66, true, 0, 1, 60, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + (c.vsync ? " Hz display" : " Hz, no vsync"));
        mf::EngineState::reset();
        CountingApp app;
        mf::RunOptions options;
        options.frames = c.frames;
        options.mute = true;
        options.store = store.file();
        PaceReport report;
        ASSERT_EQ(app.run(options, std::make_unique<PacedBackend>(c.hz, c.vsync, report, *app.counter)), 0);
        EXPECT_EQ(app.counter->steps, int(c.frames));
        EXPECT_NEAR(report.clock, c.seconds, 1.0 / c.hz + 1.0 / 60); // of the display's time
        EXPECT_EQ(report.fewestSteps, c.fewest);
        EXPECT_EQ(report.mostSteps, c.most);
        if (c.vsync)
            EXPECT_EQ(report.sleeps, 0) << "the display paces the loop";
        else
            EXPECT_GT(report.sleeps, 0);
    }
}

} // namespace
