// The real-time loop under a fake clock: background stops game time, and nothing is caught up on resume.
#include "engine/audio/Music.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "tests/TempDir.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A window-less real-time backend whose clock only moves when the loop waits.
class FakeClockBackend : public mf::Backend {
  public:
    double clock = 0, backgroundAt = 2.0, foregroundAt = 10.0;
    bool sentBackground = false, sentForeground = false;
    double* clockAtEnd = nullptr; // the loop owns and frees the backend: report the clock on the way out
    ~FakeClockBackend() override {
        if (clockAtEnd) *clockAtEnd = clock;
    }
    bool open(const std::string&, int, int, std::string&) override { return true; }
    void pollEvents(std::vector<mf::PlatformEvent>& out) override {
        if (!sentBackground && clock >= backgroundAt) {
            sentBackground = true;
            out.push_back({mf::PlatformEvent::Kind::Background});
        }
        if (!sentForeground && clock >= foregroundAt) {
            sentForeground = true;
            out.push_back({mf::PlatformEvent::Kind::Foreground});
        }
    }
    bool realtime() const override { return true; }
    double seconds() const override { return clock; }
    void present() override {}
    bool capture(mf::Image&, std::string&) override { return false; }
    void idle(double s) override { clock += s > 0 ? s : 1e-4; }
};

class Counter : public mf::Node {
  public:
    int frames = 0;
    void update(float) override { ++frames; }
};

class TestApp : public mf::Application {
  public:
    mf::Ref<Counter> counter{new Counter()};
    int framesAtBackground = -1, framesAtForeground = -1;
    bool applicationDidFinishLaunching() override {
        auto scene = mf::Scene::create();
        scene->addChild(counter);
        counter->scheduleUpdate();
        mf::Director::getInstance().runWithScene(scene);
        return true;
    }
    int effectsAtBackground = -1;
    std::string musicAtBackground;
    void applicationDidEnterBackground() override {
        framesAtBackground = counter->frames;
        const auto voices = mf::SoundEffects::getInstance().playing();
        effectsAtBackground =
            int(std::count_if(voices.begin(), voices.end(), [](auto& v) { return !v.empty(); }));
        musicAtBackground = mf::music().currentMusic();
        mf::Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        framesAtForeground = counter->frames;
        mf::Director::getInstance().startAnimation();
    }
};

using Background = EngineFixture;

TEST_F(Background, StopsGameTimeAndCatchesNothingUpOnResume) {
    TestApp app;
    mf::RunOptions options;
    options.frames = 240;
    auto backend = std::make_unique<FakeClockBackend>();
    double clockAtEnd = 0;
    backend->clockAtEnd = &clockAtEnd;
    ASSERT_EQ(app.run(options, std::move(backend)), 0);
    EXPECT_NEAR(app.framesAtBackground, 120, 2);
    EXPECT_EQ(app.framesAtForeground, app.framesAtBackground); // nothing ran while in the background
    EXPECT_EQ(app.counter->frames, 240);
    // The 120 frames after the resume took their own 2 s: the 8 s away were not made up for.
    EXPECT_NEAR(clockAtEnd, 12.0, 0.1);
}

// Going to the background silences the effects and leaves the music alone.
TEST_F(Background, StopsTheEffectsButNotTheMusic) {
    mf::test::TempDir dir("moatfall-bg");
    {
        // Three seconds of 16-bit mono silence: still playing when the game leaves at 2 s.
        const uint32_t samples = 3 * 44100;
        std::ofstream wav(dir / "long.wav", std::ios::binary);
        auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        u32(36 + samples * 2);
        wav << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
        wav << "data";
        u32(samples * 2);
        wav << std::string(samples * 2, '\0');
    }
    mf::FileUtils::getInstance().setAssetsRoot(dir.path().string());
    struct SoundApp : TestApp {
        bool applicationDidFinishLaunching() override {
            mf::music().playBackgroundMusic("music/loop.mp3", true);
            mf::SoundEffects::getInstance().play("long.wav", 1);
            return TestApp::applicationDidFinishLaunching();
        }
    } app;
    mf::RunOptions options;
    options.frames = 200;
    options.mute = true; // no sound device: the service's own voices tell what plays
    ASSERT_EQ(app.run(options, std::make_unique<FakeClockBackend>()), 0);
    EXPECT_EQ(app.effectsAtBackground, 0);
    EXPECT_EQ(app.musicAtBackground, "music/loop.mp3");
}

} // namespace
