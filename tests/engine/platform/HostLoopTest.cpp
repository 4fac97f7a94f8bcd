// The loop driven one pass at a time by a host that owns it (as a browser's main loop does): the same
// frames, keys and ending as run, and a run that cannot begin says so at start; a launch held while
// the assets arrive runs no frame until it comes, and checks the assets folder then.
#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Frames back to back, as the headless backend runs them; counts what the loop asks of it.
class CountingBackend : public mf::Backend {
  public:
    // Both counters live in the test, because start takes ownership of the backend. A test must
    // set presents before the first frame, as present() writes through it unchecked; opens may
    // stay null.
    int* presents = nullptr;
    int* opens = nullptr;
    bool open(const std::string&, int, int, std::string&) override {
        if (opens) ++*opens;
        return true;
    }
    void pollEvents(std::vector<mf::PlatformEvent>&) override {}
    bool realtime() const override { return false; }
    // The clock stands still and idle returns at once, so elapsed time cannot decide how many
    // steps run; only the host's passes do.
    double seconds() const override { return 0; }
    void present() override { ++*presents; }
    bool capture(mf::Image&, std::string&) override { return false; }
    void idle(double) override {}
};

// Counts the frames that run and the OK presses that reach it.
class Counter : public mf::Layer {
  public:
    int frames = 0;
    // Holds the number of updates finished when the press arrived, which is one less than the
    // frame it belongs to, as keys are delivered before that frame's update.
    std::vector<int> presses; // frame of each OK press
    void update(float) override { ++frames; }
    void onKeyPressed(mf::KeyCode code, mf::KeyEvent*) override {
        if (code == mf::KeyCode::Enter) presses.push_back(frames);
    }
};

class CountingApp : public mf::Application {
  public:
    // The app's own reference keeps the counter readable after finish() has reset the engine, when
    // the tests still check its frames.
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
    // Listed out of order on purpose of the check below: the press for frame 5 must still arrive
    // first. Frames count from 1, so it finds 4 updates done and the one for frame 20 finds 19,
    // which gives {4, 19}.
    options.keys = {{20, mf::KeyCode::Enter, mf::ScriptedKey::Kind::Tap}, {5, mf::KeyCode::Enter}};
    CountingApp app;
    int presents = 0;
    auto backend = std::make_unique<CountingBackend>();
    backend->presents = &presents;
    ASSERT_TRUE(app.start(options, std::move(backend)));
    int passes = 0;
    // frame() returns true for each of the 30 passes that ran a step. The call that returns false
    // runs none, or presents would reach 31.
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
    // A missing assets folder fails an ordinary start at once. frame() and finish() can still be
    // called afterwards: the first reports that the run is over, the second gives the exit status,
    // 2.
    EXPECT_FALSE(app.start(options, std::move(backend)));
    EXPECT_FALSE(app.frame());
    EXPECT_EQ(app.finish(), 2);
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(app.counter->frames, 0);
}

TEST_F(HostLoop, AHeldLaunchOpensTheWindowAtOnceAndRunsNoFrameUntilLaunched) {
    mf::RunOptions options;
    options.frames = 3;
    CountingApp app;
    int presents = 0, opens = 0;
    auto backend = std::make_unique<CountingBackend>();
    backend->presents = &presents;
    backend->opens = &opens;
    // Held splits the start in two: the backend is opened here, while
    // applicationDidFinishLaunching, which sets the running scene, waits for launch().
    ASSERT_TRUE(app.start(options, std::move(backend), mf::Application::Launch::Held));
    EXPECT_EQ(opens, 1) << "the window is open while the assets arrive";
    // True here means "call again", not "a step ran". A host that stops at the first false would
    // otherwise drop the run before its assets came.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(app.frame()) << "a pass before the launch keeps the run going";
    EXPECT_EQ(presents, 0);
    EXPECT_EQ(app.counter->frames, 0);
    EXPECT_EQ(mf::Director::getInstance().frameCount(), 0u) << "no step before the launch";
    EXPECT_FALSE(mf::Director::getInstance().getRunningScene()) << "the game has not launched";
    ASSERT_TRUE(app.launch());
    // The refused second call must leave the run as it was: the three frames below still run and
    // the status is still 0.
    EXPECT_FALSE(app.launch()) << "one launch a run";
    int passes = 0;
    while (app.frame())
        ++passes;
    // The four passes made before the launch use up none of options.frames.
    EXPECT_EQ(passes, 3) << "the frames count from the launch";
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(app.finish(), 0);
}

TEST_F(HostLoop, AHeldLaunchChecksTheAssetsFolderWhenItComes) {
    struct Case {
        const char* name;
        bool filledBeforeLaunch; // the host wrote a file into the folder before it launched
        bool launches;
        // What finish() returns: 2 for a folder missing at launch, the same status as when an
        // ordinary start finds it missing.
        int status;
    };
    const Case cases[] = {
        {"written before the launch", true, true, 0},
        {"still missing at the launch", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, named after it inside the fixture's temporary folder.
        // Neither exists when start is called, so start succeeds only if it leaves the check to
        // launch().
        const std::filesystem::path assets = store().dir() / c.name;
        mf::RunOptions options;
        options.frames = 2;
        options.assets = assets.string();
        CountingApp app;
        int presents = 0;
        auto backend = std::make_unique<CountingBackend>();
        backend->presents = &presents;
        ASSERT_TRUE(app.start(options, std::move(backend), mf::Application::Launch::Held))
            << "no assets are needed before the launch";
        if (c.filledBeforeLaunch) {
            std::filesystem::create_directories(assets);
            std::ofstream(assets / "picture.png") << "x";
        }
        EXPECT_EQ(app.launch(), c.launches);
        // The body is empty because frame() does the work. After a failed launch the first call
        // must return false; if it kept returning true, as it does before a launch, this loop
        // would never end.
        while (app.frame()) {
        }
        EXPECT_EQ(app.finish(), c.status);
        EXPECT_EQ(app.counter->frames, c.launches ? 2 : 0);
        EXPECT_EQ(presents, c.launches ? 2 : 0);
    }
}

} // namespace
