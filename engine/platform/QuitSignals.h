// SIGTERM and SIGINT end the game in order: the first one asks the loop to end the run as a closed
// window does (its progress written, the sound device left behind if it does not answer); a second one
// ends the process at once.
#pragma once

namespace mf {

// Installs the handlers; before the backend, so that a window's library keeps them as they are.
void catchQuitSignals();
// Whether a quit signal came.
bool quitSignalled();

} // namespace mf
