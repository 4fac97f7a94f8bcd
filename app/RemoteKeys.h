// The one key table every screen shares: engine key codes to the six click operations, and the
// pulsing selection marker.
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/core/Node.h"

enum class Click { None, Up, Down, Left, Right, Enter, Back };

// Back and Return go back; arrows and the direction pad move; the pad's centre and Enter confirm.
Click clickForKey(mf::KeyCode code);

// Calls the screen's click operation for a released key; unlisted keys are ignored.
template <class Screen> void dispatchClick(Screen& screen, mf::KeyCode code) {
    switch (clickForKey(code)) {
    case Click::Up:
        screen.clickUp();
        break;
    case Click::Down:
        screen.clickDown();
        break;
    case Click::Left:
        screen.clickLeft();
        break;
    case Click::Right:
        screen.clickRight();
        break;
    case Click::Enter:
        screen.clickEnter();
        break;
    case Click::Back:
        screen.clickBack();
        break;
    case Click::None:
        break;
    }
}

// One pulse tick: a marker at exactly 1.0 jumps to the high scale, anything else back to 1.0.
void pulseMarker(mf::Node* marker, float highScale);
