// The SDL backend: a resizable window or the desktop's full screen with letterboxing, presented in step
// with the display, keyboard and game-controller input (buttons and the left stick) from every connected
// device, also one plugged in while playing, minimise/restore as background/foreground.
#include "engine/platform/Backend.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StickKeys.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/platform/sdl/ThreadSlice.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <chrono>
#include <map>
#include <thread>

namespace mf {

namespace {

// The one table from SDL's keys and buttons to the engine's key codes.
const std::map<SDL_Keycode, KeyCode>& keyTable() {
    static const std::map<SDL_Keycode, KeyCode> table = {
        {SDLK_LEFT, KeyCode::LeftArrow},    {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_UP, KeyCode::UpArrow},        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_RETURN, KeyCode::Enter},      {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_SELECT, KeyCode::DpadCenter}, {SDLK_ESCAPE, KeyCode::Back},
        {SDLK_BACKSPACE, KeyCode::Back},    {SDLK_AC_BACK, KeyCode::Back},
        {SDLK_MENU, KeyCode::Menu},         {SDLK_APPLICATION, KeyCode::Menu},
        {SDLK_AUDIOPLAY, KeyCode::Play},    {SDLK_0, KeyCode::Digit0},
        {SDLK_1, KeyCode::Digit1},          {SDLK_2, KeyCode::Digit2},
        {SDLK_3, KeyCode::Digit3},          {SDLK_4, KeyCode::Digit4},
        {SDLK_5, KeyCode::Digit5},          {SDLK_6, KeyCode::Digit6},
        {SDLK_7, KeyCode::Digit7},          {SDLK_8, KeyCode::Digit8},
        {SDLK_9, KeyCode::Digit9},
    };
    return table;
}

const std::map<int, KeyCode>& buttonTable() {
    static const std::map<int, KeyCode> table = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::DpadRight},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DpadDown},
        {SDL_CONTROLLER_BUTTON_A, KeyCode::DpadCenter},
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Menu},
    };
    return table;
}

// The loop sleeps between frames. On a busy machine (a build beside the game; a TV box's own services)
// a thread that wakes gets the processor when the running one's time slice ends, and Linux's default
// slice (about 3 ms) let the loop wake 5-10 ms late and miss refreshes. A fair-share thread may ask for
// a shorter slice (Linux 6.12 and later; older kernels take the call and ignore it): it then wakes on
// time, and still gets no more of the processor than its fair share. Threads it starts later (decoding,
// the store, sound) keep the default.
void askForPromptWakeUps() {
#if defined(__linux__) && !defined(__ANDROID__) && defined(SYS_sched_setattr) && defined(SYS_sched_getattr)
    SchedAttr attr{};
    constexpr uint32_t kFairShare = 0;      // SCHED_OTHER
    constexpr uint64_t kResetOnFork = 0x01; // SCHED_FLAG_RESET_ON_FORK
    constexpr uint64_t kSliceNs = 500 * 1000;
    // As it runs (its niceness kept), with only the slice changed.
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != kFairShare) return;
    attr.size = sizeof attr;
    attr.flags |= kResetOnFork;
    attr.runtime = kSliceNs;
    syscall(SYS_sched_setattr, 0, &attr, 0); // refused: the default slice stays
#endif
}

class SdlBackend : public Backend {
  public:
    explicit SdlBackend(const WindowOptions& options) : mOptions(options) {}
    ~SdlBackend() override {
        mServices.release();
        if (mOptions.fullscreen) SDL_ShowCursor(SDL_ENABLE);
        for (auto& [id, pad] : mPads)
            SDL_GameControllerClose(pad);
        if (mWindow) SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    bool open(const std::string& title, int width, int height, std::string& error) override {
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (!mOptions.keyboardElement.empty())
            SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, mOptions.keyboardElement.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            error = SDL_GetError();
            return false;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (mOptions.fullscreen) {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Made at the display's size from the start: a renderer made before the switch to the full
            // screen can keep drawing into the first size's corner.
            SDL_DisplayMode desktop;
            if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) width = desktop.w, height = desktop.h;
        }
        mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
        if (!mWindow) {
            error = SDL_GetError();
            return false;
        }
        // Nothing in the game is pointed at; on a television the pointer would only sit in the picture.
        if (mOptions.fullscreen) SDL_ShowCursor(SDL_DISABLE);
        mServices.installRenderer(createWindowRenderer(mWindow, mOptions.vsync));
        if (!mServices.renderer()) {
            error = "no renderer for the window";
            return false;
        }
        mVsync = presentsWithVsync(*mServices.renderer());
        mServices.installCodecs();
        askForPromptWakeUps();
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            openPad(i);
        return true;
    }

    void pollEvents(std::vector<PlatformEvent>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                out.push_back({PlatformEvent::Kind::Quit});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break; // a held key acts once, on release
                auto it = keyTable().find(e.key.keysym.sym);
                if (it != keyTable().end())
                    out.push_back({PlatformEvent::Kind::Key, it->second, e.type == SDL_KEYDOWN});
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto it = buttonTable().find(e.cbutton.button);
                if (it != buttonTable().end())
                    out.push_back({PlatformEvent::Kind::Key, it->second, e.type == SDL_CONTROLLERBUTTONDOWN});
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                // The left stick moves like the direction pad: one press and release per push.
                const Uint8 axis = e.caxis.axis;
                if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) break;
                auto key = mSticks[e.caxis.which].move(axis == SDL_CONTROLLER_AXIS_LEFTX ? StickKeys::Axis::X
                                                                                         : StickKeys::Axis::Y,
                                                       e.caxis.value);
                if (key) {
                    out.push_back({PlatformEvent::Kind::Key, *key, true});
                    out.push_back({PlatformEvent::Kind::Key, *key, false});
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: // also one plugged in while playing
                openPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = mPads.find(e.cdevice.which); it != mPads.end()) {
                    SDL_GameControllerClose(it->second);
                    mPads.erase(it);
                }
                mSticks.erase(e.cdevice.which);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                out.push_back({PlatformEvent::Kind::Background});
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                out.push_back({PlatformEvent::Kind::Foreground});
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    mustPresent(*mServices.renderer());
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    out.push_back({PlatformEvent::Kind::Background});
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    out.push_back({PlatformEvent::Kind::Foreground});
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    PlatformEvent r{PlatformEvent::Kind::Resized};
                    outputSize(r.width, r.height);
                    out.push_back(r);
                }
                break;
            default:
                break;
            }
        }
    }

    bool realtime() const override { return true; }
    bool vsync() const override { return mVsync; }
    bool frameSize(int& w, int& h) const override {
        outputSize(w, h);
        return w > 0 && h > 0;
    }
    double seconds() const override {
        return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    }
    void present() override {
        int w = 0, h = 0;
        outputSize(w, h);
        renderFrame(*mServices.renderer(), w, h);
    }
    bool capture(Image& out, std::string& error) override {
        int w = 0, h = 0;
        outputSize(w, h);
        if (!captureFrame(*mServices.renderer(), w, h, out)) {
            error = "reading the window back failed";
            return false;
        }
        return true;
    }
    // To the microsecond: SDL_Delay's whole milliseconds woke the loop early, and it then polled and
    // slept for nothing some 25 times before each step was due.
    void idle(double s) override {
        if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
    }

  private:
    void openPad(int index) {
        if (!SDL_IsGameController(index) || mPads.count(SDL_JoystickGetDeviceInstanceID(index))) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(index))
            mPads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    }
    void outputSize(int& w, int& h) const { SDL_GetWindowSizeInPixels(mWindow, &w, &h); }

    WindowOptions mOptions;
    bool mVsync = false;
    SDL_Window* mWindow = nullptr;
    OwnedRenderServices mServices;
    std::map<SDL_JoystickID, SDL_GameController*> mPads;
    std::map<SDL_JoystickID, StickKeys> mSticks;
};

} // namespace

std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options) {
    return std::make_unique<SdlBackend>(options);
}

} // namespace mf
