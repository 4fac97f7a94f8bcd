// The process-wide sound device and its opening, and the music front that plays through it.
#include "engine/audio/Music.h"

#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

namespace mf {

namespace {

// Length of the MPEG audio frame whose header starts at h (4 bytes), or 0 when h holds no header.
size_t mpegFrameLength(const unsigned char* h) {
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return 0;
    const int version = (h[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h[1] >> 1) & 3;   // 3 layer I, 2 layer II, 1 layer III
    const int rateIndex = h[2] >> 4, srIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return 0;
    static const int kRates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2 layers II, III
    };
    static const int kSampleRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const long bitrate = kRates[row][rateIndex] * 1000L;
    const long sampleRate = kSampleRates[version][srIndex];
    if (layer == 3) return static_cast<size_t>((12 * bitrate / sampleRate + padding) * 4);
    const long perFrame = layer == 1 && !mpeg1 ? 72 : 144;
    return static_cast<size_t>(perFrame * bitrate / sampleRate + padding);
}

// Whether the MP3 data ends inside a frame: a cut file that the decoder would play partly.
bool mp3IsCut(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t pos = 0, size = bytes.size();
    if (size >= 10 && bytes.compare(0, 3, "ID3") == 0) // a tag in front: its size is in 7-bit bytes
        pos = 10 + ((size_t(p[6] & 0x7f) << 21) | (size_t(p[7] & 0x7f) << 14) | (size_t(p[8] & 0x7f) << 7) |
                    size_t(p[9] & 0x7f));
    int frames = 0;
    while (pos + 4 <= size) {
        size_t length = mpegFrameLength(p + pos);
        if (length == 0) break; // a tag at the end, or data that is not ours to judge
        if (pos + length > size) return true;
        pos += length;
        ++frames;
    }
    // A file that stops inside the header of its next frame is cut too.
    return frames > 0 && pos < size && size - pos < 4 && p[pos] == 0xff;
}

// One line for a music file that is cut short; it still plays as far as it goes.
void checkMusicFile(const std::string& file, const std::string& path) {
    // Read in one go: a track is some hundred kilobytes, and this runs on the main thread at start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0) return;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (mp3IsCut(bytes))
        logOnce("music-cut:" + path,
                "music: " + file + ": the file is truncated (its last frame is cut short)");
}

// How long a frame that needs the device waits for it: a device that opens at all opens in a tenth of a
// second; one that never answers (a sound server that accepts and is silent, a disk file that is a
// FIFO) must not keep the game from ending.
constexpr auto kOpeningPatience = std::chrono::seconds(1);

// A device being opened on its thread. The thread and the waiting frames share it; whichever lets go
// of it last frees it.
struct Opening {
    std::mutex lock;
    std::condition_variable done;
    bool ready = false;
    bool abandoned = false; // the game went on without it
    std::unique_ptr<AudioDevice> device;
};

// Waits for the opening up to the patience; false when it has not answered by then, and the game
// leaves it behind.
bool waitFor(Opening& o) {
    std::unique_lock<std::mutex> hold(o.lock);
    if (o.done.wait_for(hold, kOpeningPatience, [&] { return o.ready; })) return true;
    o.abandoned = true;
    log("music: the sound device did not answer within a second; playing silently");
    return false;
}

struct AudioPart : EnginePart {
    MusicPlayer music;
    std::unique_ptr<AudioDevice> device = createNullAudioDevice();
    // The device being opened, and the null device standing in meanwhile.
    std::shared_ptr<Opening> opening;
    AudioDevice* standIn = nullptr;
    // Going away waits a while for an opening still running, and closes what it opened.
    ~AudioPart() override {
        if (opening) waitFor(*opening);
    }
};

AudioPart& audioPart() {
    return EngineState::get<AudioPart>(EngineState::Part::Audio);
}

void openOn(const std::shared_ptr<Opening>& o, std::unique_ptr<AudioDevice> (*open)()) {
    std::unique_ptr<AudioDevice> device = open();
    std::lock_guard<std::mutex> hold(o->lock);
    // Too late: the game may be ending, SDL with it; closing the device now could meet that half way,
    // so it stays open until the process ends.
    if (o->abandoned) (void)device.release();
    o->device = std::move(device);
    o->ready = true;
    o->done.notify_all();
}

} // namespace

std::unique_ptr<EnginePart> makeAudioPart() {
    return std::make_unique<AudioPart>();
}

void MusicPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    mCurrent = file;
    mLoop = loop;
    mHeld = false;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // A bad track is reported whichever device plays it.
    if (!path.empty()) checkMusicFile(file, path);
    audioDevice().playMusic(file, path, loop);
}

void MusicPlayer::stopBackgroundMusic() {
    mCurrent.clear();
    mHeld = false;
    audioDevice().stopMusic();
}

void MusicPlayer::hold() {
    if (mCurrent.empty() || mHeld) return;
    mHeld = true;
    audioDevice().stopMusic();
}

void MusicPlayer::resume() {
    if (mHeld) playBackgroundMusic(mCurrent, mLoop);
}

void MusicPlayer::setVolume(int percent) {
    mVolume = percent;
    audioDevice().setMusicVolume(percent);
}

void MusicPlayer::replayOn(AudioDevice& device) {
    device.setMusicVolume(mVolume);
    if (!mCurrent.empty() && !mHeld) playBackgroundMusic(mCurrent, mLoop);
}

MusicPlayer& music() {
    return audioPart().music;
}

AudioDevice& audioDevice() {
    return *audioPart().device;
}

void setAudioDevice(std::unique_ptr<AudioDevice> device) {
    AudioPart& a = audioPart();
    a.device = device ? std::move(device) : createNullAudioDevice();
    a.music.replayOn(*a.device);
}

void startAudioDevice(bool silent) {
    finishAudioOpening(true);
    setAudioDevice(nullptr);
    AudioPart& a = audioPart();
    a.standIn = a.device.get();
    if (silent) return;
    const AudioDeviceChoice choice = platformAudioDevice();
    auto opening = std::make_shared<Opening>();
    a.opening = opening;
    if (choice.onThread) {
        try {
            std::thread([opening, open = choice.open] { openOn(opening, open); }).detach();
            return;
        } catch (const std::system_error& e) {
            // No thread to be had (a process or system limit): the device opens here, and the next
            // frame takes it as it would from the thread.
            log("music: cannot start the thread that opens the sound device (%s); opening it here", e.what());
        }
    }
    openOn(opening, choice.open);
}

void finishAudioOpening(bool wait) {
    AudioPart& a = audioPart();
    if (!a.opening) return;
    {
        std::unique_lock<std::mutex> hold(a.opening->lock);
        if (!a.opening->ready && !wait) return;
    }
    if (!waitFor(*a.opening)) {
        a.opening.reset(); // the null device plays on
        a.standIn = nullptr;
        return;
    }
    std::unique_ptr<AudioDevice> opened;
    {
        std::lock_guard<std::mutex> hold(a.opening->lock);
        opened = std::move(a.opening->device);
    }
    a.opening.reset();
    // Only while the stand-in is still the one installed: someone else's device stays.
    if (a.device.get() != a.standIn) return;
    a.standIn = nullptr;
    setAudioDevice(std::move(opened));
}

} // namespace mf
