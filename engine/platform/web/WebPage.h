// What the browser build adds: the page's key and visibility events for the SDL backend, and the loop
// the browser drives.
#pragma once
#include "engine/platform/Backend.h"
#include "engine/platform/RunOptions.h"

#include <vector>

namespace mf {

// The engine key for a browser key event (its key name, else its legacy key code); None when unknown.
KeyCode browserKey(const char* name, int code);
// Moves the events the page handed over since the last call into `out`.
void takeBrowserEvents(std::vector<PlatformEvent>& out);
void queueBrowserEvent(const PlatformEvent& e);

// Runs the application from the browser's animation frames; returns at once (0), or the exit status
// when the run could not start. The runtime exits with the run's status when it ends.
int runInBrowser(class Application& app, const RunOptions& options);

} // namespace mf
