// The browser owns the loop: each of its animation frames runs one pass of the application loop, and
// the time left of that frame decodes queued pictures (this build has no threads). When the run ends
// the runtime exits with its status, which the page hears.
#include "engine/platform/web/WebPage.h"

#include "engine/platform/Application.h"
#include "engine/render/TextureCache.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace mf {

namespace {

// Of each ~16.7 ms animation frame, what the game's pass and the decoding between passes may use
// together; the rest stays the browser's (drawing, input, the store's copy to IndexedDB).
constexpr double kFrameShare = 0.011;

// Until the first pass, each animation frame only decodes the pictures the game asked for while it
// launched (on a desktop its decoding threads do this meanwhile): the first pass then finds them ready
// instead of decoding them all in one long frame, and the page stays responsive. Only the page's
// loading screen is up meanwhile, so these frames may take longer.
constexpr double kLaunchShare = 0.030;
bool gLaunching = true;

void onAnimationFrame(void* arg) {
    auto* app = static_cast<Application*>(arg);
    const double start = emscripten_get_now() / 1000.0;
    if (gLaunching) {
        gLaunching = TextureCache::getInstance().runQueuedDecodes(kLaunchShare);
        if (gLaunching) return;
        EM_ASM({
            if (Module.onFirstPass) Module.onFirstPass();
        });
    }
    if (!app->frame()) {
        emscripten_cancel_main_loop();
        emscripten_force_exit(app->finish());
        return;
    }
    const double used = emscripten_get_now() / 1000.0 - start;
    TextureCache::getInstance().runQueuedDecodes(std::max(0.0, kFrameShare - used));
}

} // namespace

int runInBrowser(Application& app, const RunOptions& options) {
    if (!app.start(options)) return app.finish();
    // 0 frames per second: the browser's animation frames pace it. main returns at once; the loop
    // keeps the runtime alive.
    emscripten_set_main_loop_arg(onAnimationFrame, &app, 0, 0);
    return 0;
}

} // namespace mf
