// The desktop's sound device: SDL's, opened on a thread of its own (it can take a tenth of a second).
#include "engine/audio/sdl/SdlAudioDevice.h"

namespace mf {

AudioDeviceChoice platformAudioDevice() {
    return {openSdlAudioDevice, true};
}

} // namespace mf
