// The sound device through SDL_mixer: the music on its music stream, each effect voice on a channel of
// its own, each effect decoded once into the device's format.
#include "engine/audio/sdl/SdlAudioDevice.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <string>

namespace mf {

namespace {

// Carries out music and voice requests through SDL_mixer. openSdlAudioDevice brings up SDL audio
// and the mixer first and builds this object only when both succeed; the destructor takes them
// down in reverse. A voice number is used directly as a mixer channel, and decoded chunks are kept
// by file name until the device goes.
class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice() { Mix_AllocateChannels(kEffectVoices); }
    ~SdlAudioDevice() override {
        // The chunks go while the device is still open.
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : mChunks)
            if (chunk) Mix_FreeChunk(chunk);
        // Music is halted and freed before the mixer closes, and the SDL subsystem goes last
        // because the mixer plays through it.
        Mix_HaltMusic();
        if (mMusic) Mix_FreeMusic(mMusic);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& file, const std::string& path, bool loop) override {
        // The old track ends first, so it falls silent even when the new file is missing or cannot
        // be loaded.
        stopMusic();
        if (path.empty()) {
            logOnce("music-missing:" + file, "music: " + file + ": file not found");
            return;
        }
        mMusic = Mix_LoadMUS(path.c_str());
        if (!mMusic) {
            logOnce("music-bad:" + file, "music: " + file + ": cannot load: " + Mix_GetError());
            return;
        }
        // For music the count is of plays, so 1 plays once and -1 repeats forever; for a channel
        // in startVoice it is of repeats, so 0 plays once.
        if (Mix_PlayMusic(mMusic, loop ? -1 : 1) != 0)
            logOnce("music-play:" + file, "music: " + file + ": cannot play: " + Mix_GetError());
    }
    void stopMusic() override {
        Mix_HaltMusic();
        if (mMusic) Mix_FreeMusic(mMusic);
        mMusic = nullptr;
    }
    // Multiplying before the integer division keeps the fraction: 50 gives 50 * 128 / 100 = 64.
    void setMusicVolume(int percent) override { Mix_VolumeMusic(percent * MIX_MAX_VOLUME / 100); }

    void startVoice(int voice, const EffectSound& sound, float volume) override {
        Mix_Chunk* chunk = chunkFor(sound);
        if (!chunk) return;
        Mix_Volume(voice, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        // A voice the service handed out again cuts what still played there.
        if (Mix_PlayChannel(voice, chunk, 0) < 0)
            logOnce("effect-play:" + sound.file,
                    "effect: " + sound.file + ": cannot play: " + Mix_GetError());
    }
    void stopVoices() override { Mix_HaltChannel(-1); }

  private:
    // Decodes on the first request for a file name; a failure stays as null, so it is not tried
    // again on later starts.
    Mix_Chunk* chunkFor(const EffectSound& sound) {
        auto [it, added] = mChunks.try_emplace(sound.file, nullptr);
        if (added) {
            SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
            // The 1 makes the mixer close `rw` itself, whether or not decoding works.
            it->second = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!it->second)
                logOnce("effect-decode:" + sound.file,
                        "effect: " + sound.file + ": cannot decode: " + Mix_GetError());
        }
        return it->second;
    }
    Mix_Music* mMusic = nullptr;
    std::map<std::string, Mix_Chunk*> mChunks; // null: could not be decoded
};

} // namespace

std::unique_ptr<AudioDevice> openSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("music: no audio (%s); playing silently", SDL_GetError());
        return createNullAudioDevice();
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        log("music: no sound device (%s); playing silently", Mix_GetError());
        // No device object exists yet to clean up in its destructor, so the steps already taken
        // are undone here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return createNullAudioDevice();
    }
    return std::make_unique<SdlAudioDevice>();
}

} // namespace mf
