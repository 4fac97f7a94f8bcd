// The quit signals' handler: one flag, read by the loop between frames.
#include "engine/platform/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace mf {

namespace {

// What a signal told the process; no reset of the engine may clear it.
volatile std::sig_atomic_t gQuitSignalled = 0;

extern "C" void onQuitSignal(int) {
    gQuitSignalled = 1;
}

} // namespace

void catchQuitSignals() {
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes with its first signal: a second one takes the default way out, at once.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (int sig : {SIGTERM, SIGINT})
        sigaction(sig, &action, nullptr);
}

bool quitSignalled() {
    return gQuitSignalled != 0;
}

} // namespace mf
