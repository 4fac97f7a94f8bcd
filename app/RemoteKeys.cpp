// The shared key table, the screens' key handler and the marker pulse.
#include "app/RemoteKeys.h"
#include "data/Sounds.h"

// Turns a released key into a click by scanning the table for the first match, then plays its
// sound and calls the screen's matching virtual. takesKeys() is asked first, so a guarded screen
// neither sounds nor acts; an unlisted key becomes None, which does neither as well.
Click clickForKey(mf::KeyCode code) {
    for (const KeyClick& k : kKeyTable)
        if (k.code == code) return k.click;
    return Click::None;
}

void RemoteScreen::onKeyReleased(mf::KeyCode code, mf::KeyEvent*) {
    if (!takesKeys()) return;
    const Click click = clickForKey(code);
    playClickSound(click);
    switch (click) {
    case Click::Up:
        return clickUp();
    case Click::Down:
        return clickDown();
    case Click::Left:
        return clickLeft();
    case Click::Right:
        return clickRight();
    case Click::Enter:
        return clickEnter();
    case Click::Back:
        return clickBack();
    case Click::None:
        return;
    }
}

void playClickSound(Click click) {
    switch (click) {
    case Click::None:
        return;
    case Click::Enter:
        return playSound(Sound::Ok);
    case Click::Back:
        return playSound(Sound::Back);
    default:
        return playSound(Sound::MarkerMove);
    }
}

void pulseMarker(mf::Node* marker, float highScale) {
    if (!marker) return;
    // Exact float comparison works because the resting scale is set to exactly 1.0: with 1.1,
    // ticks give 1.1, 1.0, 1.1.
    marker->setScale(marker->getScale() == 1.0f ? highScale : 1.0f);
}
