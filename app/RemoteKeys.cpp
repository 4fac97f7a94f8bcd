// The shared key table and marker pulse.
#include "app/RemoteKeys.h"

Click clickForKey(mf::KeyCode code) {
    for (const KeyClick& k : kKeyTable)
        if (k.code == code) return k.click;
    return Click::None;
}

void pulseMarker(mf::Node* marker, float highScale) {
    if (!marker) return;
    marker->setScale(marker->getScale() == 1.0f ? highScale : 1.0f);
}
