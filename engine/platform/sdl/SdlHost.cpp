// The desktop as a host: the SDL window is the platform's window, and the game's main runs the blocking
// loop until the run ends.
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"

namespace mf {

std::unique_ptr<Backend> createWindowBackend(const WindowOptions& options) {
    return createSdlBackend(options);
}

int runOnHost(Application& app, const RunOptions& options) {
    return app.run(options);
}

} // namespace mf
