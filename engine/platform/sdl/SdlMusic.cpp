// Background music with SDL_mixer, and the process-wide player (silent until a backend installs one).
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/sdl/SdlEffects.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <system_error>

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
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (mp3IsCut(bytes))
        logOnce("music-cut:" + path,
                "music: " + file + ": the file is truncated (its last frame is cut short)");
}

// Remembers what was asked for and plays nothing: headless runs, machines without a sound card. It
// looks at the file all the same, so a bad track is reported whichever player runs.
class SilentMusicPlayer : public MusicPlayer {
  public:
    void playBackgroundMusic(const std::string& file, bool loop) override {
        mCurrent = file;
        mLoop = loop;
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        if (!path.empty()) checkMusicFile(file, path);
    }
    void stopBackgroundMusic() override { mCurrent.clear(); }
    const std::string& currentMusic() const override { return mCurrent; }
    bool loops() const { return mLoop; }

  private:
    std::string mCurrent;
    bool mLoop = false;
};

class SdlMusicPlayer : public MusicPlayer {
  public:
    ~SdlMusicPlayer() override {
        mVoices.reset(); // its chunks go while the device is still open
        Mix_HaltMusic();
        if (mMusic) Mix_FreeMusic(mMusic);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        stop();
        mCurrent = file;
        std::string path = FileUtils::getInstance().fullPathForFilename(file);
        if (path.empty()) {
            logOnce("music-missing:" + file, "music: " + file + ": file not found");
            return;
        }
        checkMusicFile(file, path);
        mMusic = Mix_LoadMUS(path.c_str());
        if (!mMusic) {
            logOnce("music-bad:" + file, "music: " + file + ": cannot load: " + Mix_GetError());
            return;
        }
        if (Mix_PlayMusic(mMusic, loop ? -1 : 1) != 0)
            logOnce("music-play:" + file, "music: " + file + ": cannot play: " + Mix_GetError());
    }
    void stopBackgroundMusic() override {
        stop();
        mCurrent.clear();
    }
    const std::string& currentMusic() const override { return mCurrent; }
    void setVolume(int percent) override { Mix_VolumeMusic(percent * MIX_MAX_VOLUME / 100); }
    EffectVoices* effectVoices() override { return mVoices.get(); }

  private:
    void stop() {
        Mix_HaltMusic();
        if (mMusic) Mix_FreeMusic(mMusic);
        mMusic = nullptr;
    }
    Mix_Music* mMusic = nullptr;
    std::string mCurrent;
    std::unique_ptr<EffectVoices> mVoices = createSdlEffectVoices();
};

struct MusicPlayerPart : EnginePart {
    // The sound device being opened, and the silent player standing in meanwhile. Going away waits for
    // an opening still running and closes what it opened.
    std::future<std::unique_ptr<MusicPlayer>> opening;
    SilentMusicPlayer* standIn = nullptr;
    int volume = 100;
    std::unique_ptr<MusicPlayer> player = std::make_unique<SilentMusicPlayer>();
};

MusicPlayerPart& musicPart() {
    return EngineState::get<MusicPlayerPart>(EngineState::Part::MusicPlayer);
}

std::unique_ptr<MusicPlayer>& playerSlot() {
    return musicPart().player;
}

} // namespace

std::unique_ptr<EnginePart> makeMusicPlayerPart() {
    return std::make_unique<MusicPlayerPart>();
}

std::unique_ptr<MusicPlayer> createMusicPlayer(bool silent) {
    if (silent) return std::make_unique<SilentMusicPlayer>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("music: no audio (%s); playing silently", SDL_GetError());
        return std::make_unique<SilentMusicPlayer>();
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("music: no sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentMusicPlayer>();
    }
    return std::make_unique<SdlMusicPlayer>();
}

void startMusicPlayer(bool silent) {
    finishMusicOpening(true);
    auto standIn = std::make_unique<SilentMusicPlayer>();
    musicPart().standIn = standIn.get();
    setMusicPlayer(std::move(standIn));
    if (silent) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: a browser opens its sound output at once (it stays silent until
    // the first key, which browsers ask for before any sound).
    std::promise<std::unique_ptr<MusicPlayer>> opened;
    opened.set_value(createMusicPlayer(false));
    musicPart().opening = opened.get_future();
    return;
#endif
    try {
        musicPart().opening = std::async(std::launch::async, [] { return createMusicPlayer(false); });
    } catch (const std::system_error& e) {
        // No thread to be had (a process or system limit): the device opens here, and the next frame
        // takes the player as it would from the thread.
        log("music: cannot start the thread that opens the sound device (%s); opening it here", e.what());
        std::promise<std::unique_ptr<MusicPlayer>> opened;
        opened.set_value(createMusicPlayer(false));
        musicPart().opening = opened.get_future();
    }
}

void finishMusicOpening(bool wait) {
    MusicPlayerPart& o = musicPart();
    if (!o.opening.valid()) return;
    if (!wait && o.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    std::unique_ptr<MusicPlayer> opened = o.opening.get();
    // Only while the stand-in is still the one installed: someone else's player stays.
    if (playerSlot().get() != o.standIn) return;
    const std::string track = o.standIn->currentMusic();
    const bool loop = o.standIn->loops();
    o.standIn = nullptr;
    setMusicPlayer(std::move(opened));
    music().setVolume(o.volume);
    if (!track.empty()) music().playBackgroundMusic(track, loop);
}

MusicPlayer& music() {
    return *playerSlot();
}

void setMusicPlayer(std::unique_ptr<MusicPlayer> player) {
    playerSlot() = player ? std::move(player) : std::make_unique<SilentMusicPlayer>();
}

void setMusicVolume(int percent) {
    musicPart().volume = percent;
    music().setVolume(percent);
}

int musicVolume() {
    return musicPart().volume;
}

} // namespace mf
