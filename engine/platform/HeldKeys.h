// Key events that wait while files the next screens may open are still arriving (the browser's assets
// after their start-up part): a screen a key leads to would otherwise be built without its pictures.
// Kept in the order they came, none dropped; once the files are in, they go on one after another,
// each after the pause that followed the one before it (at most half a second, so a long wait is not
// played back at its own length, and keys pressed meanwhile do not lag by it) and only while a screen
// takes keys, so each screen meets its keys. A key pressed while no screen takes keys (the loading
// screen) and none waits goes on at once, to be ignored as ever: kept, it would act seconds later on
// a menu the player never saw when pressing it.
#pragma once
#include "engine/platform/Backend.h"

#include <deque>
#include <vector>

namespace mf {

class HeldKeys {
  public:
    // Moves from `handed` into `out` what may go at `now` (seconds of the backend's clock): every
    // event that is no key at once; while `holding`, no key once one came while a screen `takesKeys`;
    // after, the held keys when they are due and a screen `takesKeys`.
    void take(std::vector<PlatformEvent>& handed, bool holding, bool takesKeys, double now,
              std::vector<PlatformEvent>& out);

  private:
    std::deque<double> mHanded; // when each key still in `handed` was handed over
    bool mHeld = false;         // keys were held, and not all of them have gone on yet
    double mLastHanded = 0;     // when the held key that went on last was handed over
    double mLastGone = -1;      // when it went on (< 0: none since the files came in)
};

} // namespace mf
