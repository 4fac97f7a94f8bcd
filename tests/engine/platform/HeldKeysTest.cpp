// Keys handed over while files are still arriving: kept in order, none lost, then at the pace they came
// (long pauses shortened), each while a screen takes keys.
#include "engine/platform/HeldKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mf::HeldKeys;
using mf::KeyCode;
using mf::PlatformEvent;

PlatformEvent key(KeyCode code, bool pressed = true) {
    return {PlatformEvent::Kind::Key, code, pressed};
}
PlatformEvent hidden() {
    return {PlatformEvent::Kind::Background};
}
// Capitals are presses and small letters releases, the same letters taken() writes, so a pass's
// input and its expected text can be compared by eye.
const PlatformEvent E = key(KeyCode::Enter), e = key(KeyCode::Enter, false), D = key(KeyCode::DownArrow),
                    d = key(KeyCode::DownArrow, false), B = hidden();

// What a pass let through, as text: "E" Enter pressed, "e" released, "D"/"d" Down, "B" hidden.
std::string taken(const std::vector<PlatformEvent>& out) {
    std::string s;
    for (const PlatformEvent& ev : out) {
        // The kind is looked at first because a Background event sets no key code or press state
        // of its own.
        if (ev.kind == PlatformEvent::Kind::Background) {
            s += 'B';
            continue;
        }
        const char c = ev.code == KeyCode::Enter ? 'e' : ev.code == KeyCode::DownArrow ? 'd' : '?';
        // Shifts a small letter to its capital for a press: 'e' - 'a' + 'A' is 'E'. A key other
        // than Enter or Down yields a character that no expected text contains, so the comparison
        // fails.
        s += ev.pressed ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return s;
}

TEST(HeldKeys, KeysWaitInOrderWhileHeldAndThenGoAtThePaceTheyCame) {
    struct Pass {
        // Seconds on a clock the test sets itself. The object is told the time with each pass, so
        // pauses are exact and nothing sleeps.
        double now;
        std::vector<PlatformEvent> handed; // handed over by the page before this pass
        bool holding;
        const char* expected;
        // When false, a key that arrives with nothing queued passes straight through even during
        // holding, but one that arrives behind a waiting key still queues, or the order would
        // break. The last case shows both: E and e pass at 0.0, while d at 1.0 stays behind D.
        bool takesKeys = true; // a screen takes keys
    };
    // A key's due time is the moment the one before it went plus the gap between their arrivals,
    // with that gap cut to half a second. In the long wait, D came 4 s after e, yet goes at 10.0 +
    // 0.5 = 10.5, and d follows at 11.0. E, pressed at 10.6, came 2.6 s after d, so it goes at
    // 11.0 + 0.5 = 11.5.
    struct Case {
        const char* what;
        std::vector<Pass> passes;
    } cases[] = {
        {"never held: a pass takes every key at once", {{0.0, {E, e, D}, false, "EeD"}}},
        {"held: other events go at once; the keys, once the files are in, as far apart as they came",
         {{0.0, {E, B, e}, true, "B"},
          {0.5, {D}, true, ""},
          {1.0, {}, true, ""},
          {2.0, {}, false, "Ee"},
          {2.4, {}, false, ""},
          {2.5, {}, false, "D"}}},
        {"keys pressed while held ones go on queue behind them; after them keys go at once again",
         {{0.0, {E}, true, ""},
          {1.0, {D}, false, "E"},
          {1.4, {}, false, ""},
          {1.5, {d}, false, "D"},
          {2.0, {}, false, "d"},
          {2.1, {E, e}, false, "Ee"}}},
        {"a long wait is not played back at its length, nor do keys pressed meanwhile lag by it",
         {{0.0, {E, e}, true, ""},
          {4.0, {D}, true, ""},
          {8.0, {d}, true, ""},
          {10.0, {}, false, "Ee"},
          {10.4, {}, false, ""},
          {10.5, {}, false, "D"},
          {10.6, {E}, false, ""},
          {11.0, {}, false, "d"},
          {11.4, {}, false, ""},
          {11.5, {}, false, "E"}}},
        {"a held key that is due waits while no screen takes keys (the screen before it is leaving)",
         {{0.0, {E, e}, true, ""},
          {0.2, {D}, true, ""},
          {1.0, {}, false, "Ee"},
          {1.2, {}, false, "", false},
          {1.6, {}, false, "D"}}},
        {"files in before any key: nothing waits", {{0.0, {B}, true, "B"}, {1.0, {E, e}, false, "Ee"}}},
        {"a key while no screen takes keys goes on at once, to be ignored; one on the menu waits",
         {{0.0, {E, e}, true, "Ee", false},
          {0.5, {D}, true, "", true},
          {1.0, {d}, true, "", false},
          {2.0, {}, false, "D"},
          {2.5, {}, false, "d"}}},
    };
    for (const Case& c : cases) {
        // One object serves all passes of a case, since its queue and timing carry over from pass
        // to pass; a new case starts with neither.
        HeldKeys held;
        std::vector<PlatformEvent> handed;
        for (const Pass& p : c.passes) {
            // Appended rather than assigned: anything take() left in the list is offered again on
            // the next pass. The check after the loop then proves that every event was taken out
            // by the end.
            handed.insert(handed.end(), p.handed.begin(), p.handed.end());
            std::vector<PlatformEvent> out;
            held.take(handed, p.holding, p.takesKeys, p.now, out);
            EXPECT_EQ(taken(out), p.expected) << c.what << ", at " << p.now;
        }
        EXPECT_TRUE(handed.empty()) << c.what;
    }
}

} // namespace
