// The shared key table and marker pulse.
#include "app/RemoteKeys.h"
#include "data/Sounds.h"

// Maps released keys to clicks by a linear search of the shared table, and gives clicks their
// sound and markers their pulse.
Click clickForKey(mf::KeyCode code) {
    for (const KeyClick& k : kKeyTable)
        if (k.code == code) return k.click;
    return Click::None;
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
    // Exact comparison works because this line itself writes 1.0f: with 1.1 the scale runs 1.0,
    // 1.1, 1.0.
    marker->setScale(marker->getScale() == 1.0f ? highScale : 1.0f);
}
