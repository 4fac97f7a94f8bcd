// The sound-effect service: the once-per-frame rule, eight voices with the least important giving way,
// the volume, the log, what a sound device is told, and effect files that cannot be used.
#include "engine/audio/SoundEffects.h"
#include "engine/audio/Music.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "tests/TempDir.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/io/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace mf;

namespace {

// A WAV file of `samples` of silence (16-bit mono PCM unless told otherwise).
std::string wav(uint32_t samples, uint32_t rate = 44100, uint16_t format = 1, uint16_t bits = 16) {
    std::string b;
    // WAV numbers are stored low byte first, so both helpers emit the lowest byte first whatever
    // the host's own order is; a rate of 44100 (0xAC44) goes out as 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    b += "RIFF";
    // This size counts what follows it: the 44 header bytes less the first 8, plus two bytes per
    // sample. For 4410 samples that is 36 + 8820 = 8856 in a file of 8864 bytes.
    u32(36 + samples * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(format);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(bits);
    b += "data";
    u32(samples * 2);
    b.append(samples * 2, '\0');
    return b;
}

// Records what the service tells a sound device.
struct FakeDevice : AudioDevice {
    std::vector<std::string>* started; // "voice:file:volume"
    int* stops;
    FakeDevice(std::vector<std::string>* s, int* n) : started(s), stops(n) {}
    void playMusic(const std::string&, const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(int) override {}
    void startVoice(int voice, const EffectSound& sound, float volume) override {
        // Adding 0.5 before the cut to int rounds to the nearest percent; a float product such as
        // 0.3 * 100 may land just under 30 and would otherwise be recorded as 29.
        started->push_back(std::to_string(voice) + ":" + sound.file + ":" +
                           std::to_string(int(volume * 100 + 0.5f)));
    }
    void stopVoices() override { ++*stops; }
};

class SoundEffectsTest : public EngineFixture {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "sound");
        // 0.5 s = 30 frames, 0.1 s = 6 frames.
        for (int i = 0; i < 10; ++i)
            write("sound/long-" + std::to_string(i) + ".wav", wav(22050));
        write("sound/short.wav", wav(4410));
        FileUtils::getInstance().setAssetsRoot(dir.string());
        step(); // frame 1
    }
    // The stream is a temporary, so it is closed and its bytes are written out when the statement
    // ends, before a test plays the file.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    static SoundEffects& fx() { return SoundEffects::getInstance(); }
    static std::string longOne(int i) { return "sound/long-" + std::to_string(i) + ".wav"; }
    // Counts the voices in use: playing() holds one file name per voice, and an empty name marks a
    // free one.
    int busy() const {
        int n = 0;
        for (auto& f : fx().playing())
            n += !f.empty();
        return n;
    }
    // Must stay declared before dir: members are initialised in order of declaration, and dir
    // binds to this object's path.
    mf::test::TempDir tmp{"moatfall-fx"};
    const std::filesystem::path& dir = tmp.path();
};

TEST_F(SoundEffectsTest, TheSameEffectStartsOncePerFrameAndAgainInTheNext) {
    fx().play("sound/short.wav", 1);
    fx().play("sound/short.wav", 1);
    EXPECT_EQ(busy(), 1);
    step();
    fx().play("sound/short.wav", 1);
    EXPECT_EQ(busy(), 2);
    // The first start was in frame 1 and the second in frame 2, so after this step to frame 8 both
    // have had their 6 frames.
    step(6); // the first one's 6 frames are over, the second's too
    EXPECT_EQ(busy(), 0);
}

// The starts are one frame apart so that voices of equal importance differ in age. The long files
// last 30 frames, so none runs out during the test and a voice changes hands only by giving way.
TEST_F(SoundEffectsTest, WithEightVoicesBusyTheLeastImportantOldestGivesWay) {
    for (int i = 0; i < 8; ++i) {
        fx().play(longOne(i), i < 4 ? 1 : 5); // voices 0-3 unimportant, 4-7 important
        step();
    }
    EXPECT_EQ(busy(), kEffectVoices);
    // Less important than everything playing: dropped.
    fx().play("sound/short.wav", 0);
    EXPECT_EQ(fx().playing()[0], longOne(0));
    // As important as the least: the oldest of those goes.
    fx().play(longOne(8), 1);
    EXPECT_EQ(fx().playing()[0], longOne(8));
    step();
    // Voice 0 was refilled one frame ago, so the oldest of importance 1 is now voice 1, started in
    // frame 2.
    fx().play(longOne(9), 1);
    EXPECT_EQ(fx().playing()[1], longOne(9));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(fx().playing()[size_t(i)], longOne(i));
}

TEST_F(SoundEffectsTest, TheDeviceIsToldVoiceAndVolumeAndTheLogGetsOneLinePerStart) {
    std::vector<std::string> started;
    int stops = 0;
    setAudioDevice(std::make_unique<FakeDevice>(&started, &stops));
    const std::string logFile = (dir / "sound.log").string();
    std::string error;
    ASSERT_TRUE(fx().openLog(logFile, error)) << error;
    fx().setVolume(60);
    // The device and the log both get the service's volume times the effect's own: 60 * 1 = 60
    // here, and 60 * 0.5 = 30 for the long one below.
    fx().play("sound/short.wav", 1);
    fx().play("sound/short.wav", 1); // the same frame: nothing more
    fx().play(longOne(0), 1, 0.5f);
    step();
    fx().setVolume(0);
    fx().play(longOne(1), 9); // effects at 0: nothing at all
    fx().stopAll();
    EXPECT_EQ(started, (std::vector<std::string>{"0:sound/short.wav:60", "1:sound/long-0.wav:30"}));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(busy(), 0);
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    // Each log line is the frame number, the file and the volume in percent. Both starts fall in
    // frame 1, the frame SetUp stepped to.
    EXPECT_EQ(text.str(), "1 sound/short.wav 60\n1 sound/long-0.wav 30\n");
    // The fake device holds bare pointers to started and stops, so it is replaced before those
    // locals go out of scope.
    setAudioDevice(nullptr);
}

TEST_F(SoundEffectsTest, AFileThatCannotBeUsedIsOneLogLineAndStartsNothing) {
    // The cut file keeps 60 bytes: the 44 of the header and 16 of the 2000 bytes of sound that the
    // header announces.
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"sound/text.wav", "hello, not a sound", "not a WAV file"},
        {"sound/float.wav", wav(100, 44100, 3, 32), "not 16-bit PCM"},
        {"sound/empty.wav", wav(0), "no sound in it"},
        {"sound/cut.wav", wav(1000).substr(0, 60), "runs past the end"},
        {"sound/missing.wav", "", "file not found"},
    };
    for (auto& c : cases) {
        // Only the missing file's fault begins with 'f' ("file not found"), so that one case is
        // left unwritten.
        if (*c.fault != 'f') write(c.name, c.bytes);
        test::LogCapture log;
        fx().play(c.name, 9);
        fx().play(c.name, 9);
        // The third play comes in a new frame, where the once-per-frame rule no longer holds it
        // back; a single line then shows that the fault itself is remembered.
        step();
        fx().play(c.name, 9);
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos) << log.lines()[0];
        EXPECT_EQ(busy(), 0) << c.name;
    }
}

} // namespace
