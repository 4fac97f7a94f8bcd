// The audio module's front: the process-wide sound device (the null one until the platform's is open),
// the background music played through it, and the device's opening beside the first frames.
#pragma once
#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace mf {

// Background music: one track at a time, looping or once; it remembers what was asked for whichever
// device plays it, so a device opened later starts the track asked for last.
class MusicPlayer {
  public:
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    // The file playing now ("" when none); kept even when no device plays it, and while held.
    const std::string& currentMusic() const { return mCurrent; }
    bool loops() const { return mLoop; }
    // Holds the track silent (a jingle that plays alone) until resume() starts it again from its
    // beginning; playing or stopping a track ends the hold too.
    void hold();
    void resume();
    bool held() const { return mHeld; }
    // Loudness from 0 (silent) to 100 (as the file is), kept for a device opened later.
    void setVolume(int percent);
    int volume() const { return mVolume; }

  private:
    friend void setAudioDevice(std::unique_ptr<AudioDevice> device);
    void replayOn(AudioDevice& device);
    std::string mCurrent;
    bool mLoop = false;
    bool mHeld = false;
    int mVolume = 100;
};

MusicPlayer& music();
// The device the music and the effects play on now (the null device until one is installed).
AudioDevice& audioDevice();
// Installs `device` (null: the null device) and starts on it the music asked for.
void setAudioDevice(std::unique_ptr<AudioDevice> device);

// Begins opening the platform's device without waiting for it (`silent`: none, the null device stays);
// the null device takes the requests meanwhile. finishAudioOpening, called between frames, installs the
// opened device once it is ready (or, with `wait`, when it is), unless another was installed meanwhile.
// Waiting lasts a second at most: a device that has not answered by then is left behind, one log line,
// and the game plays on silently.
void startAudioDevice(bool silent);
void finishAudioOpening(bool wait);

} // namespace mf
