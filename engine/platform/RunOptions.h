// The automation command line: options, key scripts and key names.
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/io/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mf {

struct ScriptedKey {
    enum class Kind { Tap, Press, Release };
    uint64_t frame = 0;
    KeyCode code = KeyCode::None;
    Kind kind = Kind::Tap;
};

// The most frames a run may have (24 hours of play), and the largest key script read.
inline constexpr uint64_t kMaxFrames = 24ull * 60 * 60 * 60;
inline constexpr size_t kMaxKeyScriptBytes = 64u * 1024 * 1024;

struct RunOptions {
    bool help = false; // --help: print the usage and do nothing else
    // --picture-limits: print the limits on a picture's size as JSON (for the browser build's page)
    // and do nothing else
    bool pictureLimits = false;
    bool headless = false;
    std::optional<uint64_t> frames;
    std::vector<ScriptedKey> keys; // from --keys files and --key, by frame; one frame's in the order given
    std::vector<std::pair<uint64_t, std::string>> dumps;       // --dump FRAME:FILE
    std::vector<std::pair<uint64_t, std::string>> screenshots; // --screenshot FRAME:FILE
    std::string store;                                         // --store FILE
    std::vector<std::pair<std::string, std::string>> sets;     // --set KEY=VALUE
    std::optional<uint64_t> seed;
    std::optional<LocalTime> now;
    std::string assets;
    std::string frameTimes;      // --frame-times FILE: one line per shown frame, written by the loop
    std::optional<int> overscan; // --overscan PERCENT: margin kept black on every side of the screen
    bool fullscreen = false;     // --fullscreen: the display's desktop size, letterboxed
    bool mute = false;           // --mute: no sound device is opened
    std::string record;          // --record FILE: the session's key events as a key script
    std::optional<int> musicVolume, effectsVolume; // --music-volume N, --effects-volume N (0 to 100)
    std::string soundLog;                          // --sound-log FILE: one line per effect started
    // The settings file read first (the options above win over it); nothing: the user's own.
    std::optional<std::string> settingsFile;
    std::string lang; // --lang CODE: the language shown, over the settings and the environment
};

// Parses the command line (argv[0] is skipped). On a bad option returns nothing and sets `error` to a
// message naming it.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::string& error);
// One event per line: "FRAME KEY", "FRAME press KEY" or "FRAME release KEY"; '#' starts a comment.
bool parseKeyScript(const std::string& text, const std::string& fileName, std::vector<ScriptedKey>& out,
                    std::string& error);
// A key name (back return left right up down dpad-left dpad-right dpad-up dpad-down dpad-center enter
// menu play 0..9) or an engine key code number.
std::optional<KeyCode> parseKeyName(const std::string& name);
// The name a key script uses for a key code (the inverse of parseKeyName).
std::string keyScriptName(KeyCode code);
// What --help prints: every option the parser takes, written from its one table of options.
std::string usage();
// Text from outside (an option, a key-script line) as it may be echoed: control and non-UTF-8 bytes
// written as \xNN, long text cut short.
std::string printable(const std::string& text);

} // namespace mf
