// The device that plays nothing: headless runs, --mute, machines without a sound card.
#include "engine/audio/AudioDevice.h"

namespace mf {

namespace {

class NullAudioDevice : public AudioDevice {
  public:
    void playMusic(const std::string&, const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(int) override {}
    void startVoice(int, const EffectSound&, float) override {}
    void stopVoices() override {}
};

} // namespace

std::unique_ptr<AudioDevice> createNullAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

} // namespace mf
