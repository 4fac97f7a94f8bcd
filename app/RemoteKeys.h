// The one key table every screen shares: engine key codes to the six click operations, the screens'
// base that dispatches them, and the pulsing selection marker.
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"

#include <array>
#include <string_view>

enum class Click { None, Up, Down, Left, Right, Enter, Back };

// The key table: Back and Return go back; arrows and the direction pad move; the pad's centre and
// Enter confirm. Every other key does nothing on any screen.
struct KeyClick {
    mf::KeyCode code;
    Click click;
};
inline constexpr std::array<KeyClick, 12> kKeyTable = {{
    {mf::KeyCode::Back, Click::Back},
    {mf::KeyCode::Return, Click::Back},
    {mf::KeyCode::LeftArrow, Click::Left},
    {mf::KeyCode::DpadLeft, Click::Left},
    {mf::KeyCode::RightArrow, Click::Right},
    {mf::KeyCode::DpadRight, Click::Right},
    {mf::KeyCode::UpArrow, Click::Up},
    {mf::KeyCode::DpadUp, Click::Up},
    {mf::KeyCode::DownArrow, Click::Down},
    {mf::KeyCode::DpadDown, Click::Down},
    {mf::KeyCode::DpadCenter, Click::Enter},
    {mf::KeyCode::Enter, Click::Enter},
}};

// The click of a key in the table; Click::None for every other key.
Click clickForKey(mf::KeyCode code);

// The one base of every screen driven by the remote: one key handler turns a released key into one of
// the six clicks, each a virtual that does nothing unless the screen has something to do; tools ask it
// what it shows.
class RemoteScreen : public mf::Layer {
  public:
    // Plays the click's feedback and calls its operation, only while takesKeys(); unlisted keys are
    // ignored. Pressing a key does nothing: a screen acts once, on the release.
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) final;

    virtual void clickUp() {}
    virtual void clickDown() {}
    virtual void clickLeft() {}
    virtual void clickRight() {}
    virtual void clickEnter() {}
    virtual void clickBack() {}

    // Whether a key release now reaches the click operations: false while a guard of the screen (a
    // marker in motion, a payment under way) drops releases.
    virtual bool takesKeys() const { return true; }
    // The node name of the box or panel on top, the one the clicks go to; empty when none is open.
    virtual std::string_view openBox() const = 0;
};

// The feedback of a click: the marker's move, OK, or Back.
void playClickSound(Click click);

// One pulse tick: a marker at exactly 1.0 jumps to the high scale, anything else back to 1.0.
void pulseMarker(mf::Node* marker, float highScale);
