// The music front and the sound device: the track asked for survives a change of device, the SDL
// device's faults are one line each, and the device opens beside the frames.
#include "engine/audio/Music.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace mf;
using namespace mf::rendertest;

namespace {

class MusicTest : public RenderTest {};

// Records what the front asks of a device.
struct RecordingDevice : AudioDevice {
    std::vector<std::string>* calls;
    explicit RecordingDevice(std::vector<std::string>* c) : calls(c) {}
    void playMusic(const std::string& file, const std::string&, bool loop) override {
        calls->push_back("play " + file + (loop ? " loop" : " once"));
    }
    void stopMusic() override { calls->push_back("stop"); }
    void setMusicVolume(int percent) override { calls->push_back("volume " + std::to_string(percent)); }
    void startVoice(int, const EffectSound&, float) override {}
    void stopVoices() override {}
};

TEST_F(MusicTest, TheTrackAskedForIsKeptAndStartsOnADeviceInstalledLater) {
    writeText("music/enter.mp3", "not really music");
    struct Step {
        const char* play; // nullptr: stop
        const char* current;
    };
    // With the null device, before anything opened.
    for (Step s : {Step{"music/enter.mp3", "music/enter.mp3"}, Step{"music/fight.mp3", "music/fight.mp3"},
                   Step{nullptr, ""}, Step{"music/enter.mp3", "music/enter.mp3"}}) {
        if (s.play)
            music().playBackgroundMusic(s.play, true);
        else
            music().stopBackgroundMusic();
        EXPECT_EQ(music().currentMusic(), s.current);
    }
    music().setVolume(40);
    std::vector<std::string> calls;
    setAudioDevice(std::make_unique<RecordingDevice>(&calls));
    EXPECT_EQ(calls, (std::vector<std::string>{"volume 40", "play music/enter.mp3 loop"}));
    music().playBackgroundMusic("music/fight.mp3", false);
    music().stopBackgroundMusic();
    EXPECT_EQ(calls.back(), "stop");
    EXPECT_EQ(calls[calls.size() - 2], "play music/fight.mp3 once");
    // Cleared, the null device takes over; what was asked for stays asked for.
    music().playBackgroundMusic("music/enter.mp3", true);
    setAudioDevice(nullptr);
    EXPECT_EQ(music().currentMusic(), "music/enter.mp3");
    EXPECT_EQ(music().volume(), 40);
}

TEST_F(MusicTest, AHeldTrackIsSilentUntilResumedOrReplaced) {
    std::vector<std::string> calls;
    setAudioDevice(std::make_unique<RecordingDevice>(&calls));
    music().hold(); // nothing playing: nothing to hold
    EXPECT_FALSE(music().held());
    music().playBackgroundMusic("music/fight.mp3", true);
    music().hold();
    EXPECT_TRUE(music().held());
    EXPECT_EQ(music().currentMusic(), "music/fight.mp3");
    EXPECT_EQ(calls.back(), "stop");
    // A device installed while held stays silent; resuming starts the track again.
    setAudioDevice(std::make_unique<RecordingDevice>(&calls));
    EXPECT_EQ(calls.back(), "volume 100");
    music().resume();
    EXPECT_FALSE(music().held());
    EXPECT_EQ(calls.back(), "play music/fight.mp3 loop");
    music().resume(); // not held: nothing
    EXPECT_EQ(calls.back(), "play music/fight.mp3 loop");
    // A new track ends the hold.
    music().hold();
    music().playBackgroundMusic("music/enter.mp3", true);
    EXPECT_FALSE(music().held());
    setAudioDevice(nullptr);
}

TEST_F(MusicTest, TheSdlDeviceLogsBadTracksOnce) {
    // The dummy driver stands in for a sound card; with none at all the device is the null one anyway.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeText("music/noise-track.mp3", "not really music");
    setAudioDevice(openSdlAudioDevice());
    struct Case {
        const char* file;
        const char* fault;
    };
    for (Case c : {Case{"music/noise-track.mp3", "cannot"}, Case{"music/absent-track.mp3", "not found"}}) {
        SCOPED_TRACE(c.file);
        LogLines log;
        music().playBackgroundMusic(c.file, true);
        music().playBackgroundMusic(c.file, true);
        EXPECT_EQ(music().currentMusic(), c.file);
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
    music().stopBackgroundMusic();
    EXPECT_EQ(music().currentMusic(), "");
    setAudioDevice(nullptr);
}

TEST_F(MusicTest, TheDeviceOpensBesideTheFramesAndThenPlaysTheTrackAskedFor) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeText("music/enter.mp3", "not really music");
    LogLines log;
    startAudioDevice(false);
    AudioDevice* standIn = &audioDevice();
    music().playBackgroundMusic("music/enter.mp3", true);
    finishAudioOpening(true);
    // The opened device took over and was asked for the same track (which it cannot play).
    EXPECT_NE(&audioDevice(), standIn);
    EXPECT_EQ(music().currentMusic(), "music/enter.mp3");
    EXPECT_GE(log.count("music/enter.mp3"), 1);
    finishAudioOpening(true); // nothing left to open

    // A device installed meanwhile by someone else stays.
    startAudioDevice(false);
    std::vector<std::string> calls;
    setAudioDevice(std::make_unique<RecordingDevice>(&calls));
    AudioDevice* mine = &audioDevice();
    finishAudioOpening(true);
    EXPECT_EQ(&audioDevice(), mine);
    // Silent from the start: nothing opens.
    startAudioDevice(true);
    standIn = &audioDevice();
    finishAudioOpening(true);
    EXPECT_EQ(&audioDevice(), standIn);
    setAudioDevice(nullptr);
}

} // namespace
