// The browser as a host: it owns the loop, and each of its animation frames runs one pass of the
// application loop, the time left of that frame decoding queued pictures (this build has no threads).
// The page runs the game's main as soon as the program and the store are in, while the start-up assets
// may still be downloading: the launch is held until the page has written them and calls
// engine_launch. When the run ends the runtime exits with its status, which the page hears; an
// exception escaping the game ends it too, with a line saying what it was.
#include "engine/core/EngineState.h"
#include "engine/platform/Application.h"
#include "engine/platform/web/WebPage.h"
#include "engine/render/TextureCache.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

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

// The runtime would hand the page a bare number for an exception nobody catches.
[[noreturn]] void stopOnFault(const char* what) {
    std::fprintf(stderr, "%s: stopped by an unexpected fault: %s\n", gameInfo().name.c_str(), what);
    emscripten_cancel_main_loop();
    emscripten_force_exit(1);
    std::abort(); // not reached: the runtime has exited
}

template <class Run> auto guarded(Run run) {
    try {
        return run();
    } catch (const std::exception& e) {
        stopOnFault(e.what());
    } catch (...) {
        stopOnFault("an exception of no known kind");
    }
}

void end(Application& app) {
    emscripten_cancel_main_loop();
    emscripten_force_exit(app.finish());
}

void pass(Application& app) {
    const double start = emscripten_get_now() / 1000.0;
    WebPage& page = webPage();
    if (page.app) return; // not launched yet
    if (page.launching) {
        page.launching = TextureCache::getInstance().runQueuedDecodes(kLaunchShare);
        if (page.launching) return;
        EM_ASM({
            if (Module.onFirstPass) Module.onFirstPass();
        });
    }
    if (!app.frame()) {
        end(app);
        return;
    }
    const double used = emscripten_get_now() / 1000.0 - start;
    TextureCache::getInstance().runQueuedDecodes(std::max(0.0, kFrameShare - used));
}

void onAnimationFrame(void* arg) {
    guarded([arg] { pass(*static_cast<Application*>(arg)); });
}

} // namespace

int runOnHost(Application& app, const RunOptions& options) {
    return guarded([&] {
        TextureCache::getInstance().setNoWorkers(); // every backend here: the build has no threads
        if (!app.start(options, Application::Launch::Held)) return app.finish();
        webPage().app = &app;
        // 0 frames per second: the browser's animation frames pace it. main returns at once; the loop
        // keeps the runtime alive.
        emscripten_set_main_loop_arg(onAnimationFrame, &app, 0, 0);
        return 0;
    });
}

} // namespace mf

// The page has written the start-up assets: the game launches now, in the page's call, rather than
// waiting for the next animation frame.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_launch() {
    mf::guarded([] {
        mf::WebPage& page = mf::webPage();
        mf::Application* app = page.app;
        if (!app) return;
        page.app = nullptr;
        if (!app->launch()) mf::end(*app);
    });
}
