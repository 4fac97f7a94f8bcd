// The session recorder: one line per key event in the key-script format, flushed as it happens.
#include "engine/platform/SessionRecorder.h"

#include "engine/io/Random.h"
#include "engine/platform/RunOptions.h"

#include <cstdio>
#include <random>

namespace mf {

// Writes the form --now takes, with zeros filled in (hour 7, minute 5 gives "07:05"), so that the
// replay line can be pasted back.
std::string formatLocalTime(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// Settles the seed and the clock, applies both to the running game and passes the same values to
// open, so the header describes the session as it really runs. Values given by --seed and --now
// win over fresh ones.
bool SessionRecorder::start(const RunOptions& o, std::string& error) {
    uint64_t seed = 0;
    if (o.seed) {
        seed = *o.seed;
    } else {
        std::random_device device;
        // The remainder is below 10^18, hence at most 18 digits, the longest number parseWhole
        // accepts.
        seed = (uint64_t(device()) << 20 ^ device()) % 1000000000000000000ull; // --seed reads up to 18 digits
    }
    const LocalTime now = o.now ? *o.now : Clock::now();
    seedRandom(seed);
    Clock::fix(now);
    return open(o.record, seed, now, KeyValueStore::getInstance().all(), error);
}

// Writes the header as comment lines, which parseKeyScript skips, so the recording is itself a
// valid key script.
bool SessionRecorder::open(const std::string& file, uint64_t seed, const LocalTime& now,
                           const std::map<std::string, StoreValue>& store, std::string& error) {
    if (!mOut.open(file, error)) {
        error = "option --record: " + error;
        return false;
    }
    std::string options = "--seed " + std::to_string(seed) + " --now \"" + formatLocalTime(now) + "\"";
    for (auto& [key, v] : store)
        options +=
            " --set " + key + "=" +
            (v.type == StoreType::Bool ? std::string(v.value ? "true" : "false") : std::to_string(v.value));
    const std::string head = "# A recorded session: every key event with the frame it reached the game in.\n"
                             "# seed " +
                             std::to_string(seed) + "\n# clock " + formatLocalTime(now) +
                             "\n# It started from a store holding exactly the values below; replay it on a "
                             "fresh store:\n# replay: " +
                             options + "\n";
    if (!mOut.write(head)) {
        error = "option --record: " + mOut.fault();
        return false;
    }
    return true;
}

void SessionRecorder::key(uint64_t frame, KeyCode code, bool pressed) {
    // Does nothing until a file is open, so callers need not ask whether a recording runs.
    if (!mOut.isOpen()) return;
    mOut.write(std::to_string(frame) + (pressed ? " press " : " release ") + keyScriptName(code) + "\n");
}

} // namespace mf
