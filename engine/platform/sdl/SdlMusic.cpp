// Background music with SDL_mixer, and the process-wide player (silent until a backend installs one).
#include "engine/core/EngineState.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace mf {

namespace {

// Remembers what was asked for and plays nothing: headless runs, machines without a sound card.
class SilentMusicPlayer : public MusicPlayer {
  public:
    void playBackgroundMusic(const std::string& file, bool) override { mCurrent = file; }
    void stopBackgroundMusic() override { mCurrent.clear(); }
    const std::string& currentMusic() const override { return mCurrent; }

  private:
    std::string mCurrent;
};

class SdlMusicPlayer : public MusicPlayer {
  public:
    ~SdlMusicPlayer() override {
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

  private:
    void stop() {
        Mix_HaltMusic();
        if (mMusic) Mix_FreeMusic(mMusic);
        mMusic = nullptr;
    }
    Mix_Music* mMusic = nullptr;
    std::string mCurrent;
};

struct MusicPlayerPart : EnginePart {
    std::unique_ptr<MusicPlayer> player = std::make_unique<SilentMusicPlayer>();
};

std::unique_ptr<MusicPlayer>& playerSlot() {
    return EngineState::get<MusicPlayerPart>(EngineState::Part::MusicPlayer).player;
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

MusicPlayer& music() {
    return *playerSlot();
}

void setMusicPlayer(std::unique_ptr<MusicPlayer> player) {
    playerSlot() = player ? std::move(player) : std::make_unique<SilentMusicPlayer>();
}

} // namespace mf
