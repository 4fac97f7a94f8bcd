// Parsing of the automation command line and of key scripts; every refusal names what it refused.
#include "engine/platform/RunOptions.h"

#include "engine/core/EngineState.h"

#include "engine/io/FileUtils.h"
#include "engine/io/PlainFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace mf {

namespace fs = std::filesystem;

namespace {

// Accepts digits only: std::from_chars takes no sign or leading space for an unsigned type.
// Eighteen digits stay below 2^64, so the length limit rules out overflow before parsing starts.
// Leading zeros are allowed and count towards the length.
std::optional<uint64_t> parseWhole(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The pointer check refuses trailing text: "12x" parses as 12 but stops at the 'x'.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Whether two names reach one file: the same path once made absolute and normal, or (both existing)
// the same file through a link.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // lexically_normal works on the text alone, so files that do not exist yet can still be
    // compared: "out/../a.txt" and "a.txt" match.
    const fs::path pa = fs::absolute(a, ec).lexically_normal();
    const fs::path pb = fs::absolute(b, ec).lexically_normal();
    if (pa == pb) return true;
    // equivalent asks the file system, which sees through links. It reports an error when a file
    // is missing, and that counts as different.
    return fs::equivalent(a, b, ec) && !ec;
}

// A path that is missing or cannot be examined is not a device; the error code form keeps the
// question from throwing.
bool isDevice(const std::string& path) {
    std::error_code ec;
    return fs::is_character_file(path, ec);
}

// "FRAME:FILE" with FRAME >= 1 and a non-empty FILE.
bool parseFrameFile(const std::string& arg, std::pair<uint64_t, std::string>& out) {
    // Only the first colon separates, so the file name may hold more of them: "12:a:b.png" gives
    // frame 12 and file "a:b.png".
    auto colon = arg.find(':');
    if (colon == std::string::npos) return false;
    auto frame = parseWhole(arg.substr(0, colon));
    std::string file = arg.substr(colon + 1);
    if (!frame || *frame == 0 || file.empty()) return false;
    out = {*frame, file};
    return true;
}

// The words of a line, split at white space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size()) {
        // The cast to unsigned char is needed because isspace is undefined for negative values,
        // which bytes above 0x7f have where char is signed.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // After trailing white space the scan stops at the end with nothing collected, so no empty
        // word is added.
        if (i > start) w.push_back(line.substr(start, i - start));
    }
    return w;
}

// Length in bytes of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8Length(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The first byte gives the length. 0x80 to 0xbf only continue a sequence, and 0xc0 and 0xc1
    // could only start an overlong one, so both give 0.
    size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // Checked before the loop below reads on, so a sequence cut off by the end of the string is
    // never read past it.
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    return n;
}

} // namespace

// Builds the echoed text piece by piece: plain ASCII as it is, a whole UTF-8 sequence as it is,
// anything else as an escape. The backslash is escaped too (\x5c), so an escape in the result
// cannot be confused with the same characters typed by the user.
std::string printable(const std::string& text) {
    constexpr size_t kShown = 80;
    std::string out;
    size_t i = 0;
    // The limit counts bytes written, not read, and is tested before each piece. A piece is never
    // split, so the text may pass 80 by up to three bytes before the dots are added.
    for (; i < text.size() && out.size() < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else if (size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text, i, n);
            // The loop's own ++i steps over the last byte of the sequence.
            i += n - 1;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    // Bytes left over mean the loop stopped at the limit, not at the end of the text.
    if (i < text.size()) out += "...";
    return out;
}

namespace {
// One table serves both directions, parseKeyName by name and keyScriptName by code, so a name
// added here is read and written alike. It is built on the first call.
const std::map<std::string, KeyCode>& keyNames() {
    static const std::map<std::string, KeyCode> names = {
        {"back", KeyCode::Back},
        {"return", KeyCode::Return},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"dpad-left", KeyCode::DpadLeft},
        {"dpad-right", KeyCode::DpadRight},
        {"dpad-up", KeyCode::DpadUp},
        {"dpad-down", KeyCode::DpadDown},
        {"dpad-center", KeyCode::DpadCenter},
        {"enter", KeyCode::Enter},
        {"menu", KeyCode::Menu},
        {"play", KeyCode::Play},
    };
    return names;
}
} // namespace

// Tries a name, then one digit, then a number, and the order matters: "5" is the digit key 5,
// while "05" is key code 5.
std::optional<KeyCode> parseKeyName(const std::string& name) {
    const auto& names = keyNames();
    if (auto it = names.find(name); it != names.end()) return it->second;
    // Relies on the ten digit key codes following each other from Digit0.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(keyCodeValue(KeyCode::Digit0) + (name[0] - '0'));
    // A bare number longer than one digit is an engine key code.
    if (name.size() > 1) {
        // Codes from 1 to 99999 pass without a check that KeyCode names them; the upper bound also
        // keeps the cast to int in range.
        auto v = parseWhole(name);
        if (v && *v > 0 && *v < 100000) return static_cast<KeyCode>(static_cast<int>(*v));
    }
    return std::nullopt;
}

// Appends to `out` and stops at the first bad line; keys from the lines before it stay there.
// Frames may come in any order, since parseRunOptions sorts them once every option is read. Each
// message begins with the file name and line number.
bool parseKeyScript(const std::string& text, const std::string& fileName, std::vector<ScriptedKey>& out,
                    std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Cut before the line is split, so a comment may follow an event: "10 left # turn" leaves
        // two words. The messages below therefore quote the line without its comment.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> w = words(line);
        // Blank and comment lines are skipped after lineNo has counted them, so reported numbers
        // match the file.
        if (w.empty()) continue;
        auto where = fileName + ":" + std::to_string(lineNo) + ": ";
        auto frame = parseWhole(w[0]);
        if (!frame || *frame == 0) {
            error = where + "bad frame number '" + printable(w[0]) + "' in \"" + printable(line) + "\"";
            return false;
        }
        if (*frame > kMaxFrames) {
            // The word is echoed without printable because parseWhole has shown it to be at most
            // 18 digits.
            error = where + "frame " + w[0] + " is after the last frame a run may have (" +
                    std::to_string(kMaxFrames) + ")";
            return false;
        }
        ScriptedKey k;
        k.frame = *frame;
        std::string keyName;
        // Two words always mean a tap, the default kind. "10 press" is thus a tap of a key called
        // "press", and is refused below as an unknown key.
        if (w.size() == 2) {
            keyName = w[1];
        } else if (w.size() == 3 && (w[1] == "press" || w[1] == "release")) {
            k.kind = w[1] == "press" ? ScriptedKey::Kind::Press : ScriptedKey::Kind::Release;
            keyName = w[2];
        } else {
            error = where + "expected 'FRAME KEY', 'FRAME press KEY' or 'FRAME release KEY', got \"" +
                    printable(line) + "\"";
            return false;
        }
        auto code = parseKeyName(keyName);
        if (!code) {
            error = where + "unknown key '" + printable(keyName) + "'";
            return false;
        }
        k.code = *code;
        out.push_back(k);
    }
    return true;
}

// Looks for a name, then a digit, then falls back to the number, so that parseKeyName reads the
// result back as the same key: code 7, if it has no name, becomes "07".
std::string keyScriptName(KeyCode code) {
    for (auto& [name, c] : keyNames())
        if (c == code) return name;
    const int v = keyCodeValue(code);
    const int d = v - keyCodeValue(KeyCode::Digit0);
    if (d >= 0 && d <= 9) return std::to_string(d);
    // A single digit would read as a digit key: numbers are written with two digits at least.
    // Appended, not prepended with operator+: GCC 12's Release build warns falsely (-Wrestrict) there.
    std::string text = v >= 0 && v < 10 ? "0" : "";
    text += std::to_string(v);
    return text;
}

namespace {

// Reads a key script: a regular file of at most kMaxKeyScriptBytes.
bool readKeyScript(const std::string& file, std::string& text, std::string& error) {
    // A missing file and one refused for another reason are reported apart; `text` is set only
    // when both checks pass.
    SmallFile f = readSmallFile(file, kMaxKeyScriptBytes);
    if (f.missing) {
        error = "option --keys: cannot read key script '" + printable(file) + "'";
        return false;
    }
    if (!f.fault.empty()) {
        error = "option --keys: key script '" + printable(file) + "' " + f.fault;
        return false;
    }
    text = std::move(f.text);
    return true;
}

// A file an option names: any name but the empty one.
bool fileName(const std::string& name, const std::string& v, std::string& into, std::string& error) {
    if (v.empty()) {
        error = "option " + name + ": empty file name";
        return false;
    }
    into = v;
    return true;
}

// The value of --dump or --screenshot.
bool readFrameFile(const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
    std::pair<uint64_t, std::string> ff;
    // parseFrameFile already refuses frame 0, so only the upper bound is left to test here.
    if (!parseFrameFile(v, ff) || ff.first > kMaxFrames) {
        error = "option " + name + ": expected FRAME:FILE with FRAME from 1 to " +
                std::to_string(kMaxFrames) + ", got '" + printable(v) + "'";
        return false;
    }
    (name == "--dump" ? o.dumps : o.screenshots).push_back(ff);
    return true;
}

// The value of --music-volume or --effects-volume.
bool readVolume(const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
    // parseWhole takes no minus sign, so the upper bound is the only range check needed.
    auto n = parseWhole(v);
    if (!n || *n > 100) {
        error = "option " + name + ": '" + printable(v) + "' is not a whole number from 0 to 100";
        return false;
    }
    (name == "--music-volume" ? o.musicVolume : o.effectsVolume) = static_cast<int>(*n);
    return true;
}

// One row per option, in the order the usage lists them: its name, the value it takes as the usage
// writes it (none for a switch), whether it may come again, whether the usage starts a new line with
// it, and how its value goes into the options (false with `error` naming the option and the value).
struct OptionRow {
    const char* name;
    // A null value does two jobs: usage shows a bare switch, and parseRunOptions leaves the next
    // argument alone.
    const char* value;
    bool repeats;
    bool newLine;
    // A plain function pointer, so the lambdas in the table must not capture anything. The name is
    // passed in so that one reader can serve two options, as readFrameFile and readVolume do.
    bool (*read)(const std::string& name, const std::string& v, RunOptions& o, std::string& error);
};

// The single list behind both parsing and the usage text: a new option needs a row here and no
// other change to either. Row order is the order printed.
const OptionRow kOptions[] = {
    {"--headless", nullptr, false, false,
     [](const std::string&, const std::string&, RunOptions& o, std::string&) {
         o.headless = true;
         return true;
     }},
    {"--frames", "N", false, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         // The optional is empty until the first --frames, so a value in it shows a repeat.
         if (o.frames) {
             error = "option --frames is given twice";
             return false;
         }
         auto n = parseWhole(v);
         if (!n || *n == 0) {
             error = "option --frames: '" + printable(v) + "' is not a whole number of frames above 0";
             return false;
         }
         if (*n > kMaxFrames) {
             error = "option --frames: " + v + " is more than the " + std::to_string(kMaxFrames) +
                     " frames (24 hours of play) a run may have";
             return false;
         }
         o.frames = *n;
         return true;
     }},
    {"--keys", "FILE", false, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         std::string text;
         // The script is parsed only if it could be read. Its keys are added to those already
         // there, so --keys and --key can be mixed.
         return readKeyScript(v, text, error) && parseKeyScript(text, v, o.keys, error);
     }},
    {"--key", "FRAME:KEY", true, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         auto colon = v.find(':');
         // Rewritten as a script line so that both options share one parser: "120:left" becomes
         // "120 left", and "120:press left" becomes "120 press left".
         std::string line = colon == std::string::npos ? v : v.substr(0, colon) + " " + v.substr(colon + 1);
         if (colon == std::string::npos || !parseKeyScript(line, "--key " + printable(v), o.keys, error)) {
             // Without a colon the parser never runs and leaves no message, so one is supplied
             // here; otherwise its more exact message is kept.
             if (error.empty()) error = "option --key: expected FRAME:KEY, got '" + printable(v) + "'";
             return false;
         }
         return true;
     }},
    {"--dump", "FRAME:FILE", true, true, readFrameFile},
    {"--screenshot", "FRAME:FILE", true, false, readFrameFile},
    {"--store", "FILE", false, true,
     [](const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
         return fileName(name, v, o.store, error);
     }},
    {"--set", "KEY=VALUE", true, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         auto eq = v.find('=');
         // Splits at the first '=', so a value may contain others: "a=b=c" sets "a" to "b=c". The
         // value may be empty, the key may not.
         if (eq == std::string::npos || eq == 0) {
             error = "option --set: expected KEY=VALUE, got '" + printable(v) + "'";
             return false;
         }
         o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
         return true;
     }},
    {"--seed", "N", false, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         auto n = parseWhole(v);
         if (!n) {
             error = "option --seed: '" + printable(v) + "' is not a whole number";
             return false;
         }
         o.seed = *n;
         return true;
     }},
    {"--now", "\"YYYY-MM-DD HH:MM\"", false, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         auto t = Clock::parse(v);
         if (!t) {
             error = "option --now: '" + printable(v) + "' is not a valid \"YYYY-MM-DD HH:MM\"";
             return false;
         }
         o.now = *t;
         return true;
     }},
    {"--assets", "DIR", false, true,
     [](const std::string&, const std::string& v, RunOptions& o, std::string&) {
         o.assets = v;
         return true;
     }},
    {"--overscan", "PERCENT", false, false,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         auto n = parseWhole(v);
         if (!n || *n > 10) {
             error = "option --overscan: '" + printable(v) + "' is not a whole percent from 0 to 10";
             return false;
         }
         o.overscan = static_cast<int>(*n);
         return true;
     }},
    {"--frame-times", "FILE", false, false,
     [](const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
         return fileName(name, v, o.frameTimes, error);
     }},
    {"--fullscreen", nullptr, false, false,
     [](const std::string&, const std::string&, RunOptions& o, std::string&) {
         o.fullscreen = true;
         return true;
     }},
    {"--mute", nullptr, false, false,
     [](const std::string&, const std::string&, RunOptions& o, std::string&) {
         o.mute = true;
         return true;
     }},
    {"--record", "FILE", false, true,
     [](const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
         return fileName(name, v, o.record, error);
     }},
    {"--music-volume", "N", false, false, readVolume},
    {"--effects-volume", "N", false, false, readVolume},
    {"--sound-log", "FILE", false, false,
     [](const std::string& name, const std::string& v, RunOptions& o, std::string& error) {
         return fileName(name, v, o.soundLog, error);
     }},
    {"--lang", "CODE", false, true,
     [](const std::string&, const std::string& v, RunOptions& o, std::string& error) {
         std::string known;
         // A game that lists no languages accepts any code except the empty one, which is why the
         // test below checks for that separately.
         bool found = gameLanguages().empty();
         for (const GameLanguage& l : gameLanguages()) {
             known += (known.empty() ? "" : ", ") + l.code;
             found = found || l.code == v;
         }
         if (!found || v.empty()) {
             error = "option --lang: '" + printable(v) + "' is not a language of the game (" + known + ")";
             return false;
         }
         o.lang = v;
         return true;
     }},
    {"--picture-limits", nullptr, false, false,
     [](const std::string&, const std::string&, RunOptions& o, std::string&) {
         o.pictureLimits = true;
         return true;
     }},
};

// Matches the full name exactly; no abbreviations and no "--name=value" form. The pointer refers
// to the static table and stays valid.
const OptionRow* optionRow(const std::string& name) {
    for (const OptionRow& row : kOptions)
        if (name == row.name) return &row;
    return nullptr;
}

} // namespace

std::string usage() {
    const std::string head = "usage: " + gameInfo().name;
    std::string text = head;
    for (const OptionRow& row : kOptions) {
        // Continuation lines are indented to stand under the first option: a head of 8 characters
        // gives 9 spaces.
        text += row.newLine ? "\n" + std::string(head.size() + 1, ' ') : std::string(" ");
        text += "[" + std::string(row.name);
        if (row.value) text += " " + std::string(row.value);
        text += row.repeats ? " ...]" : "]";
    }
    return text;
}

// Works in two stages: each argument is read by its table row, then the options are checked
// against each other. The second stage waits for the whole command line, so the order of options
// does not matter to it: --dump may come before the --frames that limits it.
std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::string& error) {
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Ends parsing at once: later arguments are not looked at and the checks between options
        // are skipped, but a bad option before it has already been refused.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        const OptionRow* row = optionRow(a);
        if (!row) {
            error = "unknown option '" + printable(a) + "'";
            return std::nullopt;
        }
        std::string v;
        if (row->value) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return std::nullopt;
            }
            // Advancing i here keeps the loop from reading the value as an option. It is taken
            // whatever it looks like, even with a leading dash.
            v = argv[++i];
        }
        if (!row->read(a, v, o, error)) return std::nullopt;
    }
    // A dump or screenshot after the last frame would silently never be written.
    if (o.frames) {
        // The lists are visited by address so that the message can tell which option the entry
        // came from.
        for (auto* list : {&o.dumps, &o.screenshots})
            for (auto& [frame, file] : *list)
                if (frame > *o.frames) {
                    error = "option " + std::string(list == &o.dumps ? "--dump" : "--screenshot") + " " +
                            std::to_string(frame) + ":" + printable(file) +
                            " is after the last frame (--frames " + std::to_string(*o.frames) + ")";
                    return std::nullopt;
                }
    }
    // Gathers every file the run will write, with its option, for the three checks below. Dumps
    // and screenshots go in first and the streamed logs after them.
    std::vector<std::pair<std::string, std::string>> outputs;
    for (auto& [frame, file] : o.dumps)
        outputs.emplace_back("--dump", file);
    for (auto& [frame, file] : o.screenshots)
        outputs.emplace_back("--screenshot", file);
    for (auto [name, file] : {std::pair<const char*, const std::string*>{"--frame-times", &o.frameTimes},
                              {"--record", &o.record},
                              {"--sound-log", &o.soundLog}})
        if (!file->empty()) outputs.emplace_back(name, *file);
    // An output at a FIFO would hold the run until something reads it, perhaps for ever.
    for (auto& [name, file] : outputs)
        if (std::string kind = unwritableKind(file); !kind.empty()) {
            error = "option " + name + ": '" + printable(file) + "' is " + kind + ", not a regular file";
            return std::nullopt;
        }
    // A log written as the run goes (frame times, record, sound log) and another output on one file
    // overwrite each other's lines. A device such as /dev/null or /dev/stdout takes any number.
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [first, a] = outputs[i];
            const auto& [second, b] = outputs[j];
            const bool streamed = first != "--dump" && first != "--screenshot";
            if ((streamed || (second != "--dump" && second != "--screenshot")) && !isDevice(a) &&
                sameFile(a, b)) {
                error = "option " + second + ": '" + printable(b) + "' is also the file of " + first +
                        "; the two would overwrite each other";
                return std::nullopt;
            }
        }
    // An output written over the store or one of its companion files would destroy the progress it holds.
    if (!o.store.empty()) {
        // The empty suffix tests the store itself, the others its companions: with --store p.db,
        // an output to p.db-wal is refused as well, even if that file does not exist yet.
        for (auto& [name, file] : outputs)
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                if (sameFile(file, o.store + suffix)) {
                    error = "option " + name + ": '" + printable(file) + "' is the progress store '" +
                            printable(o.store + suffix) + "'; writing it would destroy the progress";
                    return std::nullopt;
                }
    }
    // Ordered by frame once, so the loop reads each key once; keys of one frame keep the order given.
    std::stable_sort(o.keys.begin(), o.keys.end(),
                     [](const ScriptedKey& x, const ScriptedKey& y) { return x.frame < y.frame; });
    return o;
}

} // namespace mf
