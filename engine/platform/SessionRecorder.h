// Records a real session as a key script that --keys replays, headed by what reproduces its start.
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/io/Clock.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/PlainFiles.h"

#include <cstdint>
#include <map>
#include <string>

namespace mf {

struct RunOptions;

class SessionRecorder {
  public:
    // Starts recording into the options' --record file: fixes the seed (a fresh one unless --seed gave
    // it) and the clock (the current minute unless --now gave it) for the session, so that the replay
    // meets the same ones, then writes the head with the store as it is now.
    bool start(const RunOptions& options, std::string& error);
    // Creates FILE and writes its head: the seed, the clock and every store value the session starts
    // with, as comments and as the command line that replays it. False with `error` when it cannot.
    bool open(const std::string& file, uint64_t seed, const LocalTime& now,
              const std::map<std::string, StoreValue>& store, std::string& error);
    bool isOpen() const { return mOut.isOpen(); }
    // "cannot write 'F': reason" once an event could not be written (none is tried after it); "" before.
    const std::string& fault() const { return mOut.fault(); }
    // One key event, delivered at the start of `frame`. Written at once, so a crash keeps it.
    void key(uint64_t frame, KeyCode code, bool pressed);

  private:
    OutputFile mOut;
};

// "YYYY-MM-DD HH:MM", as --now reads it.
std::string formatLocalTime(const LocalTime& t);

} // namespace mf
