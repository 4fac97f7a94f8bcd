// The random remote: key stream, sessions one after another, soft-lock watch and the Back probe.
#include "tools/player/Monkey.h"

#include "app/RemoteKeys.h"
#include "engine/io/Log.h"
#include "engine/platform/RunOptions.h"
#include "tools/player/GameView.h"
#include "tools/player/Player.h"
#include "tools/player/Session.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace whole {

namespace {

using mf::KeyCode;

// The keys the monkey presses, from the game's key table and the engine's key names: what each click
// is sent by, the named keys no screen uses, and codes nobody defined (the neighbours of every named
// key and the extremes).
struct MonkeyKeys {
    // A list may be drawn from only while it holds at least one key, because pick() takes an index
    // up to size() - 1.
    std::vector<KeyCode> ok, directions, back, ignored, odd;
};

// The highest code a key script names; the table's keys all lie below it.
constexpr int kNamedCodesBelow = 400;

// A code counts as named when its script name holds something besides digits, or is a single
// character, as a digit key's name is. A longer run of digits is taken for the bare number, and an
// empty name counts as unnamed.
bool named(int code) {
    const std::string name = mf::keyScriptName(static_cast<KeyCode>(code));
    return name.size() == 1 || name.find_first_not_of("0123456789") != std::string::npos;
}

// Sorts the table's keys by the click they send, where whatever is neither Enter, Back nor None
// counts as a direction. It then walks the codes below kNamedCodesBelow for the named keys without
// a click and for the unnamed codes beside named ones.
MonkeyKeys monkeyKeys() {
    MonkeyKeys keys;
    for (const KeyClick& k : kKeyTable) {
        if (k.click == Click::Enter)
            keys.ok.push_back(k.code);
        else if (k.click == Click::Back)
            keys.back.push_back(k.code);
        else if (k.click != Click::None)
            keys.directions.push_back(k.code);
    }
    for (int code = 1; code < kNamedCodesBelow; ++code) {
        if (!named(code)) continue;
        if (clickForKey(static_cast<KeyCode>(code)) == Click::None)
            keys.ignored.push_back(static_cast<KeyCode>(code));
        // If 50 is named and 51 is not, 51 joins the odd codes. The search keeps a code that lies
        // between two named ones from being entered twice.
        for (int next : {code - 1, code + 1})
            if (!named(next) &&
                std::find(keys.odd.begin(), keys.odd.end(), static_cast<KeyCode>(next)) == keys.odd.end())
                keys.odd.push_back(static_cast<KeyCode>(next));
    }
    // These go in without the duplicate check, so 255 or 256 can stand in the list a second time
    // and be drawn a little more often.
    for (int code : {-1, 255, 256, 1000, 65535, INT_MAX, INT_MIN})
        keys.odd.push_back(static_cast<KeyCode>(code));
    return keys;
}

// Built on the first call and then shared by all sessions, as the key table does not change during
// a run.
const MonkeyKeys& keySets() {
    static const MonkeyKeys keys = monkeyKeys();
    return keys;
}

class MonkeyController : public Controller {
  public:
    // The random stream depends on the seed and the number of sessions already finished, so a run
    // can be repeated while its sessions still differ: seed 1 gives 1000003 for the first session
    // and 1000004 for the second. The options, checker and report are held by reference and must
    // outlive the controller.
    MonkeyController(const MonkeyOptions& o, InvariantChecker& checker, MonkeyReport& report, uint64_t budget)
        : mOptions(o), mChecker(checker), mReport(report), mBudget(budget),
          mRng(o.seed * 1000003 + report.sessions) {
        if (o.guided) {
            // By turns: one tank and no shopping (the first battle of a fresh store then meets the
            // skill teaching), no tank at all (every battle lost: revives while the diamonds last,
            // giving up, the restart box), and the full player.
            PlayerOptions p;
            // report.sessions is raised only after a session ends, so sessions 0, 3, 6 get the
            // single tank, 1, 4, 7 none, and 2, 5, 8 the full player.
            int kind = static_cast<int>(report.sessions % 3);
            p.shop = kind == 2;
            p.maxTanks = kind == 0 ? 1 : kind == 1 ? 0 : 6;
            p.restartAfterDefeat = kind != 2;
            // The guide keeps its battles in a report of its own. It also leaves the ledger alone,
            // since beforeFrame() here already checks each frame.
            mGuide = makeGuide(p, checker, mGuideReport);
        }
    }

    // Checks the frame just finished, then picks one source of keys for the coming one: the guide,
    // a Back probe or the random stream. Returning false ends the session. The checks stand before
    // every return, so the last frame played is checked too.
    bool beforeFrame(uint64_t frame, std::vector<RemoteKey>& keys) override {
        mChecker.afterFrame(frame - 1);
        std::string state = screenState();
        ++mReport.screens[state];
        watch(frame, state);
        // The budget is what the whole run has left, so with 500 frames left the call for frame
        // 501 stops the session.
        if (frame > mBudget) return false;
        ++mReport.frames;
        // With no other key sent while a probe is pending, a change of screen state can be put
        // down to Back. watch() clears mProbeUntil.
        if (mProbeUntil) return true; // the probe's Back goes alone
        // mPhaseEnd starts at 0, so the first call of a guided session hands the remote to the
        // guide for 600 to 30000 frames. The random keys then get 30 to 3000 frames, and so on by
        // turns.
        if (mGuide && frame >= mPhaseEnd) {
            mGuided = !mGuided;
            mPhaseEnd = frame + (mGuided ? std::uniform_int_distribution<uint64_t>(600, 30000)(mRng)
                                         : std::uniform_int_distribution<uint64_t>(30, 3000)(mRng));
        }
        // The guide waits until no held key is due a release. Until then generate() keeps running
        // even in a guided phase, since it alone sends those releases.
        if (mGuided && mHeld.empty()) {
            ++mReport.guidedFrames;
            mGuide->beforeFrame(frame, keys);
        } else if (frame >= mNextProbe && takesKeys() && mHeld.empty()) {
            mNextProbe = frame + mOptions.probeEvery;
            mProbeState = state;
            // A probe sent at frame 600 sets 603 here. watch() accepts a changed state up to its
            // call for frame 604, and reports a fault if the state is still the same then.
            mProbeUntil = frame + 3;
            ++mReport.probes;
            tap(KeyCode::Back, keys);
        } else {
            generate(frame, keys);
        }
        // Everything in the list is counted and logged, the guide's keys and the probe's included,
        // so the key script can replay a guided session without the guide.
        mReport.keyEvents += keys.size();
        for (const RemoteKey& k : keys)
            mLog.emplace_back(frame, k);
        return true;
    }

    // The session's keys as a key script for the game binary.
    std::string keyScript() const {
        std::ostringstream out;
        for (size_t i = 0; i < mLog.size(); ++i) {
            auto [frame, k] = mLog[i];
            int code = static_cast<int>(k.code);
            // Codes outside 1 to 99999, such as -1 or INT_MIN, become # lines, which keep their
            // place in the sequence without being key lines.
            if (code < 1 || code >= 100000) {
                out << "# " << frame << (k.pressed ? " press " : " release ") << code
                    << " (no key script name)\n";
                continue;
            }
            std::string name = mf::keyScriptName(k.code);
            // A press followed at once by the release of the same code in the same frame becomes
            // one line. With a key named x, a tap at frame 120 gives "120 x", while a press let go
            // at 125 gives "120 press x" and "125 release x".
            bool tapped = k.pressed && i + 1 < mLog.size() && mLog[i + 1].first == frame &&
                          mLog[i + 1].second.code == k.code && !mLog[i + 1].second.pressed;
            if (tapped) {
                out << frame << " " << name << "\n";
                // Skips the release that the tap line already covers.
                ++i;
            } else {
                out << frame << (k.pressed ? " press " : " release ") << name << "\n";
            }
        }
        return out.str();
    }

  private:
    // Runs on every frame, before any keys are chosen, and looks for two kinds of soft-lock: a
    // long stretch in which no keys are taken, and a Back probe that leaves the state as it was.
    void watch(uint64_t frame, const std::string& state) {
        if (takesKeys()) {
            // The test for equality below reports a deaf stretch once, when it reaches
            // softLockFrames. Only a frame that takes keys starts the count again, so a screen
            // stuck for thousands of frames gives one fault.
            mDeaf = 0;
            mOpened = true;
        } else if (++mDeaf == mOptions.softLockFrames) {
            mChecker.fault(
                (mOpened ? "soft-lock: no keys taken for " : "the game did not open: no keys taken for ") +
                std::to_string(mDeaf) + " frames on " + state);
        }
        if (mProbeUntil) {
            if (state != mProbeState) {
                mProbeUntil = 0;
            } else if (frame > mProbeUntil) {
                mChecker.fault("soft-lock: Back changed nothing on " + mProbeState);
                mProbeUntil = 0;
            }
        }
    }

    KeyCode pick(const std::vector<KeyCode>& codes) {
        return codes[std::uniform_int_distribution<size_t>(0, codes.size() - 1)(mRng)];
    }

    // Weighted like a remote in a restless hand: mostly directions and OK, Back now and then, the rest
    // rarely.
    KeyCode randomCode() {
        // The shares are 25% OK, 45% directions, 7% Back, 8% unused keys, 7% odd codes, and 8% for
        // any code from -50 to 400, both ends included.
        const MonkeyKeys& k = keySets();
        int r = std::uniform_int_distribution<int>(0, 99)(mRng);
        if (r < 25) return pick(k.ok);
        if (r < 70) return pick(k.directions);
        if (r < 77) return pick(k.back);
        if (r < 85) return pick(k.ignored);
        if (r < 92) return pick(k.odd);
        return static_cast<KeyCode>(std::uniform_int_distribution<int>(-50, kNamedCodesBelow)(mRng));
    }

    // The release must follow its press directly, as keyScript() recognises a tap by the two
    // standing side by side.
    void tap(KeyCode code, std::vector<RemoteKey>& keys) {
        keys.push_back({code, true});
        keys.push_back({code, false});
    }

    // Builds one frame of random input: due releases first, then either a loading screen's tap or
    // a step of the current mode. Each draw moves mRng on, so adding, dropping or reordering one
    // changes what a given seed plays.
    void generate(uint64_t frame, std::vector<RemoteKey>& keys) {
        // Held keys come up when their time is over.
        for (auto it = mHeld.begin(); it != mHeld.end();) {
            if (it->first <= frame) {
                keys.push_back({it->second, false});
                it = mHeld.erase(it);
            } else {
                ++it;
            }
        }
        // Loading screens take no keys: a key on every frame there looks for one that gets through.
        if (Screen screen = currentScreen();
            screen == Screen::StartLoading || screen == Screen::BattleLoading) {
            // The releases above have already gone out, so a key held into a loading screen still
            // comes up on time. The mode's count stands still until the loading is over.
            tap(randomCode(), keys);
            return;
        }
        // A new mode is drawn when the last has run out: 25% idle, 40% taps, 15% burst, 12%
        // chords, 8% hold. Idle lasts 1 to 240 frames, a burst 3 to 40 and the others 20 to 400.
        if (mModeLeft == 0) {
            int r = std::uniform_int_distribution<int>(0, 99)(mRng);
            mMode = r < 25   ? Mode::Idle
                    : r < 65 ? Mode::Taps
                    : r < 80 ? Mode::Burst
                    : r < 92 ? Mode::Chords
                             : Mode::Hold;
            mModeLeft = mMode == Mode::Idle    ? std::uniform_int_distribution<int>(1, 240)(mRng)
                        : mMode == Mode::Burst ? std::uniform_int_distribution<int>(3, 40)(mRng)
                                               : std::uniform_int_distribution<int>(20, 400)(mRng);
            if (mMode == Mode::Hold) {
                // The hold has a length of its own and may outlast the mode. While it lasts mHeld
                // is not empty, which puts off both the Back probe and the guide.
                int len = std::uniform_int_distribution<int>(60, 900)(mRng);
                KeyCode code = randomCode();
                keys.push_back({code, true});
                mHeld.emplace_back(frame + static_cast<uint64_t>(len), code);
                mMode = Mode::Taps; // other keys go on meanwhile
            }
        }
        // Counted down before the mode acts, so a mode drawn with a length of 1 acts on this frame
        // only.
        --mModeLeft;
        std::uniform_int_distribution<int> percent(0, 99);
        switch (mMode) {
        case Mode::Idle:
            break;
        case Mode::Taps:
            // About one frame in twelve sends something: 70% taps, 20% short presses, 5% lone
            // releases and 5% presses without a release. The last kind stays out of mHeld and so
            // does not hold up a probe.
            if (percent(mRng) < 8) {
                int kind = percent(mRng);
                KeyCode code = randomCode();
                if (kind < 70) {
                    tap(code, keys);
                } else if (kind < 90) { // pressed now, let go a few frames later
                    keys.push_back({code, true});
                    mHeld.emplace_back(frame + std::uniform_int_distribution<uint64_t>(1, 20)(mRng), code);
                } else if (kind < 95) {
                    keys.push_back({code, false}); // a release with no press before it
                } else {
                    keys.push_back({code, true}); // a press that is never let go
                }
            }
            break;
        case Mode::Burst: {
            int n = std::uniform_int_distribution<int>(1, 3)(mRng);
            for (int i = 0; i < n; ++i)
                tap(randomCode(), keys);
            break;
        }
        case Mode::Chords:
            // Two or three keys in one frame: tapped together, or pressed together and let go
            // together a few frames later.
            if (percent(mRng) < 30) {
                int n = percent(mRng) < 67 ? 2 : 3;
                bool held = percent(mRng) < 50;
                // One release frame for the whole chord, so that its keys come up together. The
                // codes are drawn independently, and a chord can hold the same key twice.
                uint64_t until = frame + std::uniform_int_distribution<uint64_t>(1, 20)(mRng);
                for (int i = 0; i < n; ++i) {
                    KeyCode code = randomCode();
                    if (!held) {
                        tap(code, keys);
                        continue;
                    }
                    keys.push_back({code, true});
                    mHeld.emplace_back(until, code);
                }
            }
            break;
        // Not reached, because a Hold turns into Taps as soon as its key is pressed above.
        case Mode::Hold:
            break;
        }
    }

    enum class Mode { Idle, Taps, Burst, Chords, Hold };
    const MonkeyOptions& mOptions;
    InvariantChecker& mChecker;
    MonkeyReport& mReport;
    uint64_t mBudget;
    std::mt19937_64 mRng;
    Mode mMode = Mode::Idle;
    int mModeLeft = 0;
    // Each entry is the frame at which the key is to be released, and its code.
    std::vector<std::pair<uint64_t, KeyCode>> mHeld;
    // No probe is sent before frame 600. A zero in mProbeUntil means that none is pending.
    uint64_t mDeaf = 0, mNextProbe = 600, mProbeUntil = 0;
    std::string mProbeState;
    bool mOpened = false;
    std::vector<std::pair<uint64_t, RemoteKey>> mLog;
    std::unique_ptr<Controller> mGuide;
    PlayerReport mGuideReport;
    bool mGuided = false;
    uint64_t mPhaseEnd = 0;
};

// A file that cannot be opened reads as empty, which is how a store without a write-ahead log gets
// an empty wal.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store as it is on disk: the file and its write-ahead log, which may hold the latest writes.
struct StoreBytes {
    std::string db, wal;
};

StoreBytes readStore(const std::string& path) {
    return {readFile(path), readFile(path + "-wal")};
}

// Writes one session's folder: the store as it was before the session, the keys, and a script that
// plays them again with the same seed, clock and number of frames.
void keepFinding(const MonkeyOptions& o, uint64_t session, const SessionOptions& s,
                 const StoreBytes& startStore, const std::string& keys, uint64_t frames) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(o.findings) / ("session-" + std::to_string(session));
    fs::create_directories(dir);
    std::ofstream(dir / "start.db", std::ios::binary) << startStore.db;
    if (!startStore.wal.empty()) std::ofstream(dir / "start.db-wal", std::ios::binary) << startStore.wal;
    std::ofstream(dir / "keys.txt", std::ios::binary) << keys;
    char now[32];
    std::snprintf(now, sizeof now, "%04d-%02d-%02d %02d:%02d", s.now.year, s.now.month, s.now.day, s.now.hour,
                  s.now.minute);
    std::ofstream sh(dir / "replay.sh");
    // The script first changes to its own folder, so a relative path to the binary is resolved
    // from there. It plays on a copy, which leaves start.db fit for another replay, and removes
    // the log of an earlier replay, which would not belong to the fresh copy.
    sh << "#!/bin/sh\n# Replays the session with the game binary (first argument) on a copy of its store.\n"
       << "cd \"$(dirname \"$0\")\" && cp start.db replay.db && rm -f replay.db-wal replay.db-shm\n"
       << "if [ -f start.db-wal ]; then cp start.db-wal replay.db-wal; fi\n"
       << "exec \"${1:-moatfall}\" --headless --store replay.db --seed " << s.seed << " --now \"" << now
       << "\" --keys keys.txt --frames " << std::max<uint64_t>(frames, 1) << "\n";
    fs::permissions(dir / "replay.sh", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
}

} // namespace

MonkeyReport runMonkey(const MonkeyOptions& options) {
    MonkeyReport report;
    InvariantChecker checker(options.store);
    if (options.trace) checker.traceWrites(stderr);
    mf::setLogSink([&report](const std::string&) { ++report.logLines; });
    while (report.frames < options.frames) {
        checker.sessionStarting();
        MonkeyController controller(options, checker, report, options.frames - report.frames);
        // Sessions 0 to 2 play on day 1, sessions 3 to 5 on day 2, and after day 28 the days start
        // again.
        SessionOptions s;
        s.store = options.store;
        s.assets = options.assets;
        s.seed = options.seed + report.sessions;
        // A new day now and then brings the daily diamonds.
        s.now.day = 1 + static_cast<int>((report.sessions / 3) % 28);
        uint64_t before = report.frames;
        // Sums how often each fault occurred rather than counting the entries, so a fault already
        // known from an earlier session still marks this one when it happens again.
        size_t faultsBefore = 0;
        for (auto& [w, f] : checker.faults())
            faultsBefore += static_cast<size_t>(f.count);
        // Must be read before runSession(), which changes the store. Without a findings folder the
        // reading is spared.
        StoreBytes startStore = options.findings.empty() ? StoreBytes() : readStore(options.store);
        SessionResult r = runSession(s, controller);
        // This and the exit status come before the second count, so faults raised at the end of
        // the session still get it kept.
        checker.sessionEnded();
        if (r.status != 0) checker.fault("the game exited with status " + std::to_string(r.status));
        size_t faultsAfter = 0;
        for (auto& [w, f] : checker.faults())
            faultsAfter += static_cast<size_t>(f.count);
        if (!options.findings.empty() && (faultsAfter > faultsBefore || options.keepEverySession))
            keepFinding(options, report.sessions + 1, s, startStore, controller.keyScript(), r.frames);
        // Raised only now, because the seed, the day, the guide's kind and the folder number above
        // all rest on the count of finished sessions.
        ++report.sessions;
        if (r.endedByGame) ++report.endedByGame;
        if (report.frames == before) break; // a session that runs no frame would loop for ever
    }
    // The sink refers to the local report and has to be removed before the function returns.
    mf::setLogSink({});
    report.causes = checker.causes();
    report.faults = checker.faults();
    return report;
}

// The lists come from maps and are therefore sorted by name, not by time. The fault total counts
// different faults, and the number after x says how often each occurred.
std::string formatReport(const MonkeyReport& r) {
    std::ostringstream out;
    out << "frames " << r.frames << ", sessions " << r.sessions << " (" << r.endedByGame
        << " ended by the exit box), key events " << r.keyEvents << ", Back probes " << r.probes
        << ", log lines " << r.logLines << ", frames played by the scripted player " << r.guidedFrames
        << "\n";
    out << "screens (frames per screen/open box):\n";
    for (auto& [s, n] : r.screens)
        out << "  " << s << " " << n << "\n";
    out << "diamond changes by cause:\n";
    for (auto& [c, n] : r.causes)
        out << "  " << c << " " << n << "\n";
    out << "faults: " << r.faults.size() << "\n";
    for (auto& [w, f] : r.faults)
        out << "  " << w << " (x" << f.count << ", first in session " << f.firstSession << " frame "
            << f.firstFrame << ")\n";
    return out.str();
}

} // namespace whole
