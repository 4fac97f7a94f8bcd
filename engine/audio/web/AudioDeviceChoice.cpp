// The browser's sound device: SDL's, opened at once, as a build without threads must (a browser opens
// its output at once and keeps it silent until the first key, which it asks for before any sound).
#include "engine/audio/sdl/SdlAudioDevice.h"

namespace mf {

AudioDeviceChoice platformAudioDevice() {
    return {openSdlAudioDevice, false};
}

} // namespace mf
