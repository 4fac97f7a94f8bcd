// Runs the real game in this process, headless, frame by frame: a controller looks at the game
// between frames and answers only with remote key events, as a player holding the remote would.
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/io/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace whole {

struct RemoteKey {
    mf::KeyCode code = mf::KeyCode::None;
    bool pressed = false;
};

class Controller {
  public:
    virtual ~Controller() = default;
    // Before frame `frame` (1, 2, ...) runs; what the game shows is what the previous frame left.
    // Keys added to `keys` are delivered at the start of this frame. False ends the session.
    virtual bool beforeFrame(uint64_t frame, std::vector<RemoteKey>& keys) = 0;
};

struct SessionOptions {
    std::string store;  // the progress file (kept between sessions: a session is one process run)
    std::string assets; // the generated assets folder
    uint64_t seed = 1;
    mf::LocalTime now{2026, 12, 24, 10, 0};
    uint64_t maxFrames = 0; // 0: until the controller or the game ends it
    std::string soundLog;   // --sound-log of the run
    std::string frameTimes; // --frame-times of the run
};

struct SessionResult {
    int status = 0;           // the exit status the binary would give
    uint64_t frames = 0;      // frames run
    bool endedByGame = false; // the game ended itself (the exit box was confirmed)
};

// One run of the game from launch to its end, with fresh singletons, as a new process would have.
SessionResult runSession(const SessionOptions& options, Controller& controller);

} // namespace whole
