// The browser's window: SDL's, drawing into the page's canvas through WebGL, with the keys and the
// visibility the page hands over (WebPage.cpp) instead of SDL's own keyboard. Between animation frames
// there is nothing to sleep for: the time a pass is ahead decodes queued pictures (no threads here).
// While the page says that assets are still arriving (Module.assetsArriving: it started the game on
// the start-up part of them), the keys wait: a screen they lead to may open files not yet there. The
// files the start loads only asynchronously may come after the game started too: the page names them
// in Module.filesArriving until each is written, and the texture cache waits for them.
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Backend.h"
#include "engine/platform/HeldKeys.h"
#include "engine/platform/web/WebPage.h"
#include "engine/render/TextureCache.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace mf {

namespace {

class WebBackend : public Backend {
  public:
    explicit WebBackend(const WindowOptions& options) : mWindow(createSdlBackend(pageKeys(options))) {
        FileUtils::getInstance().setArrivals([](const std::string& path) {
            return EM_ASM_INT(
                       {
                           var coming = Module.filesArriving;
                           return coming && coming[UTF8ToString($0)] ? 1 : 0;
                       },
                       path.c_str()) != 0;
        });
    }

    bool open(const std::string& title, int width, int height, std::string& error) override {
        return mWindow->open(title, width, height, error);
    }
    void pollEvents(std::vector<PlatformEvent>& out) override {
        mWindow->pollEvents(out);
        const bool arriving = EM_ASM_INT({ return Module.assetsArriving ? 1 : 0; }) != 0;
        // Names looked up while their files were missing are looked up again now that they are in.
        if (mArriving && !arriving) FileUtils::getInstance().forgetAnswers();
        mArriving = arriving;
        mHeld.take(webPage().events, arriving, Director::getInstance().takesKeys(), mWindow->seconds(), out);
    }
    bool realtime() const override { return true; }
    double seconds() const override { return mWindow->seconds(); }
    void present() override { mWindow->present(); }
    bool frameSize(int& w, int& h) const override { return mWindow->frameSize(w, h); }
    bool vsync() const override { return mWindow->vsync(); }
    bool capture(Image& out, std::string& error) override { return mWindow->capture(out, error); }
    // The browser's next animation frame comes by itself: a pass ahead of game time only decodes queued
    // pictures for a while.
    void idle(double s) override { TextureCache::getInstance().runQueuedDecodes(std::min(s, 0.008)); }

  private:
    // SDL listens on an element of the page that never takes the focus: the page hands the keys over.
    static WindowOptions pageKeys(WindowOptions options) {
        options.keyboardElement = "#sdl-keys";
        return options;
    }

    std::unique_ptr<Backend> mWindow;
    HeldKeys mHeld;
    bool mArriving = false;
};

} // namespace

std::unique_ptr<Backend> createWindowBackend(const WindowOptions& options) {
    return std::make_unique<WebBackend>(options);
}

} // namespace mf
