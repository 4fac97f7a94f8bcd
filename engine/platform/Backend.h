// What the application loop needs from a platform backend (a real window, or none at all).
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace mf {

struct PlatformEvent {
    enum class Kind { Key, Quit, Background, Foreground, Resized };
    Kind kind = Kind::Key;
    KeyCode code = KeyCode::None;
    bool pressed = false;
    int width = 0, height = 0;
};

// The drawing services a backend owns while it is open: installed into RenderServices, and taken
// out again when the backend goes.
class OwnedRenderServices {
  public:
    OwnedRenderServices() = default;
    OwnedRenderServices(const OwnedRenderServices&) = delete;
    OwnedRenderServices& operator=(const OwnedRenderServices&) = delete;
    ~OwnedRenderServices();
    // Makes the decoder and text rasterizer and installs them.
    void installCodecs();
    // Installs (and from now on owns) a renderer.
    void installRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return mRenderer.get(); }
    // Takes everything out and frees it (a window's renderer must go before its window).
    void release();

  private:
    std::shared_ptr<ImageDecoder> mDecoder;
    std::unique_ptr<TextRasterizer> mText;
    std::unique_ptr<Renderer> mRenderer;
};

// How the real window opens.
struct WindowOptions {
    bool fullscreen = false; // the display's whole desktop, the design area letterboxed, no mouse pointer
    bool vsync = true;       // present in step with the display's refresh where the renderer can
    // A browser's page element SDL listens on for keys ("" for SDL's own choice): a page that hands
    // the keys over itself names one that never takes the focus.
    std::string keyboardElement;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the window (or nothing) for the view's title; false with `error` when it cannot.
    virtual bool open(const std::string& title, int width, int height, std::string& error) = 0;
    virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
    // Real-time backends pace the fixed steps by the wall clock; headless ones run them back to back.
    virtual bool realtime() const = 0;
    virtual double seconds() const = 0;
    // Shows the current frame: a window draws it unless it is the picture the window already shows
    // (then nothing is drawn or presented); headless draws nothing.
    virtual void present() = 0;
    // The frame's size in pixels once open, when it is not the size asked for (a full screen).
    virtual bool frameSize(int& /*w*/, int& /*h*/) const { return false; }
    // True when present() waits for the display's refresh, so the loop need not sleep by itself.
    virtual bool vsync() const { return false; }
    // Renders the current frame into an image (for --screenshot).
    virtual bool capture(Image& out, std::string& error) = 0;
    // Lets the process sleep briefly when a real-time loop is ahead of the clock.
    virtual void idle(double seconds) = 0;
};

std::unique_ptr<Backend> createHeadlessBackend();
// A resizable SDL window (or the full screen) with letterboxing, keyboard and game-controller input.
std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options = {});
// The window of the platform this program is built for: the SDL window on a desktop, the page's canvas
// in a browser (engine/platform/web). The build chooses which file defines it.
std::unique_ptr<Backend> createWindowBackend(const WindowOptions& options);

} // namespace mf
