// Factories for the backend services, declared without SDL so that engine and tests can use them.
#pragma once
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace mf {

// Background music: one track at a time, looping; silent and harmless without a sound device.
class MusicPlayer {
  public:
    virtual ~MusicPlayer() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    // The file playing now ("" when none); kept even when there is no sound device.
    virtual const std::string& currentMusic() const = 0;
    // Loudness from 0 (silent) to 100 (as the file is).
    virtual void setVolume(int /*percent*/) {}
    // The same sound device's voices for effects, beside the music; none without a device.
    virtual class EffectVoices* effectVoices() { return nullptr; }
};

std::unique_ptr<TextRasterizer> createTextRasterizer();
// A software renderer drawing into an off-screen RGBA surface of the given size.
std::unique_ptr<Renderer> createOffscreenRenderer(int width, int height);
// Music through the sound device, or a silent player when `silent` or no device can be opened.
std::unique_ptr<MusicPlayer> createMusicPlayer(bool silent);

// The folder the running program was started from, ending in '/'; "" when the platform cannot tell.
std::string executableFolder();

// Writes an image as a PNG file (screenshots).
bool writePng(const Image& image, const std::string& path, std::string& error);

// The process-wide music player (silent until the backend installs a real one).
MusicPlayer& music();
void setMusicPlayer(std::unique_ptr<MusicPlayer> player);
// Installs the process-wide player without waiting for the sound device, whose opening can take a
// tenth of a second: it opens on a thread of its own while the silent player takes the requests.
// finishMusicOpening, called between frames, installs the opened player once it is ready (or, with
// `wait`, when it is) and starts the track asked for last. `silent` installs the silent player at once.
void startMusicPlayer(bool silent);
void finishMusicOpening(bool wait);
// The music's loudness from 0 to 100, kept for a player installed later.
void setMusicVolume(int percent);
int musicVolume();

} // namespace mf
