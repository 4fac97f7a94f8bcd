// What the browser build adds to the SDL backend: the page's key and visibility events.
#pragma once
#include "engine/platform/Backend.h"

#include <vector>

namespace mf {

// The engine key for a browser key event (its key name, else its legacy key code); None when unknown.
KeyCode browserKey(const char* name, int code);
// Moves the events the page handed over since the last call into `out`.
void takeBrowserEvents(std::vector<PlatformEvent>& out);
void queueBrowserEvent(const PlatformEvent& e);

} // namespace mf
