// The SDL backend's one input table: keyboard keys and controller buttons become engine key codes,
// key repeats are dropped, and minimise/restore become background/foreground.
#include "engine/platform/Backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SdlInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy video driver gives a real SDL window with no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend = mf::createSdlBackend();
        std::string error;
        ASSERT_TRUE(backend->open("Moatfall", 320, 180, error)) << error;
        std::vector<mf::PlatformEvent> drain;
        backend->pollEvents(drain);
    }
    void TearDown() override {
        backend.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    std::vector<mf::PlatformEvent> deliver(const SDL_Event& e) {
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
        std::vector<mf::PlatformEvent> out;
        backend->pollEvents(out);
        return out;
    }
    std::unique_ptr<mf::Backend> backend;
};

TEST_F(SdlInput, KeysAndButtonsMapToEngineCodes) {
    struct KeyCase {
        SDL_Keycode sym;
        int code;
    } keys[] = {{SDLK_LEFT, 26},     {SDLK_RIGHT, 27},     {SDLK_UP, 28},      {SDLK_DOWN, 29},
                {SDLK_RETURN, 164},  {SDLK_KP_ENTER, 164}, {SDLK_SELECT, 163}, {SDLK_ESCAPE, 6},
                {SDLK_BACKSPACE, 6}, {SDLK_AC_BACK, 6},    {SDLK_0, 76},       {SDLK_9, 85}};
    for (auto& k : keys) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = k.sym;
            auto out = deliver(e);
            ASSERT_EQ(out.size(), 1u) << k.sym;
            EXPECT_EQ(out[0].kind, mf::PlatformEvent::Kind::Key);
            EXPECT_EQ(mf::keyCodeValue(out[0].code), k.code) << k.sym;
            EXPECT_EQ(out[0].pressed, down);
        }
    }
    struct ButtonCase {
        Uint8 button;
        int code;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, 159}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 160},
                   {SDL_CONTROLLER_BUTTON_DPAD_UP, 161},   {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 162},
                   {SDL_CONTROLLER_BUTTON_A, 163},         {SDL_CONTROLLER_BUTTON_B, 6},
                   {SDL_CONTROLLER_BUTTON_BACK, 6}};
    for (auto& b : buttons) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b.button;
        auto out = deliver(e);
        ASSERT_EQ(out.size(), 1u) << int(b.button);
        EXPECT_EQ(mf::keyCodeValue(out[0].code), b.code) << int(b.button);
        EXPECT_FALSE(out[0].pressed);
    }
}

TEST_F(SdlInput, RepeatsAndUnmappedKeysAreDropped) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    e.key.repeat = 1;
    EXPECT_TRUE(deliver(e).empty());
    e.key.repeat = 0;
    e.key.keysym.sym = SDLK_q;
    EXPECT_TRUE(deliver(e).empty());
}

TEST_F(SdlInput, MinimiseAndRestoreAreBackgroundAndForeground) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    auto out = deliver(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, mf::PlatformEvent::Kind::Background);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    out = deliver(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, mf::PlatformEvent::Kind::Foreground);
}

// A controller plugged in while the game runs (SDL's virtual joystick): its left stick gives one press
// and release per push past half way, nothing while held or on the way back, and the next push only once
// the stick has come back under a quarter.
TEST_F(SdlInput, AControllerPluggedInWhilePlayingMovesWithItsLeftStick) {
    // The dummy window never has the focus, without which SDL holds controller input back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    std::vector<mf::PlatformEvent> out;
    backend->pollEvents(out); // the backend opens the new controller
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
    ASSERT_TRUE(stick) << "the backend did not open the controller plugged in";
    auto moveTo = [&](SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(stick, axis, static_cast<Sint16>(value));
        SDL_GameControllerUpdate();
        std::vector<mf::PlatformEvent> keys;
        backend->pollEvents(keys);
        std::string text;
        for (auto& k : keys)
            if (k.kind == mf::PlatformEvent::Kind::Key)
                text += std::to_string(mf::keyCodeValue(k.code)) + (k.pressed ? "+ " : "- ");
        return text;
    };
    struct Case {
        SDL_GameControllerAxis axis;
        int value;
        const char* keys;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, ""},           // under half way: nothing
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, "160+ 160- "}, // past it: right, pressed and released
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, ""},           // held further: no repeat
        {SDL_CONTROLLER_AXIS_LEFTX, 12000, ""},           // on the way back, still above a quarter
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, ""},           // so pushing again counts for nothing
        {SDL_CONTROLLER_AXIS_LEFTX, 2000, ""},            // back under a quarter
        {SDL_CONTROLLER_AXIS_LEFTX, -25000, "159+ 159- "},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, "161+ 161- "}, // up
        {SDL_CONTROLLER_AXIS_LEFTY, 0, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, "162+ 162- "}, // down
        {SDL_CONTROLLER_AXIS_RIGHTX, 30000, ""},          // the right stick is not a direction
    };
    for (auto& c : cases)
        EXPECT_EQ(moveTo(c.axis, c.value), c.keys) << "axis " << c.axis << " at " << c.value;
    SDL_JoystickDetachVirtual(index);
    backend->pollEvents(out);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

} // namespace
