// Sound-effect voices on SDL_mixer's channels: one channel per voice, each effect decoded once into the
// device's format. The music plays on its own stream and is never touched here.
#include "engine/platform/sdl/SdlEffects.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <string>

namespace mf {

namespace {

class SdlEffectVoices : public EffectVoices {
  public:
    SdlEffectVoices() { Mix_AllocateChannels(kEffectVoices); }
    ~SdlEffectVoices() override {
        Mix_HaltChannel(-1);
        for (auto& [file, chunk] : mChunks)
            if (chunk) Mix_FreeChunk(chunk);
    }

    void start(int voice, const EffectSound& sound, float volume) override {
        Mix_Chunk* chunk = chunkFor(sound);
        if (!chunk) return;
        Mix_Volume(voice, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        // A voice the service handed out again cuts what still played there.
        if (Mix_PlayChannel(voice, chunk, 0) < 0)
            logOnce("effect-play:" + sound.file,
                    "effect: " + sound.file + ": cannot play: " + Mix_GetError());
    }
    void stopAll() override { Mix_HaltChannel(-1); }

  private:
    Mix_Chunk* chunkFor(const EffectSound& sound) {
        auto [it, added] = mChunks.try_emplace(sound.file, nullptr);
        if (added) {
            SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
            it->second = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!it->second)
                logOnce("effect-decode:" + sound.file,
                        "effect: " + sound.file + ": cannot decode: " + Mix_GetError());
        }
        return it->second;
    }
    std::map<std::string, Mix_Chunk*> mChunks; // null: could not be decoded
};

} // namespace

std::unique_ptr<EffectVoices> createSdlEffectVoices() {
    return std::make_unique<SdlEffectVoices>();
}

} // namespace mf
