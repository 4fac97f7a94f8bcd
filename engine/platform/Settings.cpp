// The settings file: its keys as one table, the reader, and where the file lives.
#include "engine/platform/Settings.h"

#include "engine/core/EngineState.h"
#include "engine/io/Log.h"
#include "engine/io/PlainFiles.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/RunOptions.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace mf {

namespace {

// A whole number from lo to hi.
SettingKey wholeKey(const char* name, int Settings::*field, int lo, int hi, const char* help) {
    // The parser captures by value because it is kept in the static table and runs long after this
    // call's arguments are gone.
    return {name, std::to_string(lo) + " to " + std::to_string(hi), help,
            [=](const std::string& text, Settings& into) {
                int v = 0;
                // from_chars skips no blanks and takes no plus sign, and it stops at the first
                // character that is no digit. So "80%" leaves p short of the end and is refused,
                // as is a number too big for an int, through ec.
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (text.empty() || ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
                    return false;
                // Reached only once every check has passed, so a refused text leaves the field as
                // it was.
                into.*field = v;
                return true;
            }};
}

// The match is exact: "True", "1" and "yes" are refused and leave the field alone.
SettingKey switchKey(const char* name, bool Settings::*field, const char* help) {
    return {name, "true or false", help, [=](const std::string& text, Settings& into) {
                if (text != "true" && text != "false") return false;
                into.*field = text == "true";
                return true;
            }};
}

// One of the languages the game names.
SettingKey languageKey() {
    std::string codes;
    for (const GameLanguage& l : gameLanguages())
        codes += (codes.empty() ? "" : ", ") + l.code;
    return {"language", "one of " + codes, "the language of the game's texts and pictures: " + codes,
            [](const std::string& text, Settings& into) {
                // Compared letter for letter, case included; without a match the language already
                // in `into` stays.
                for (const GameLanguage& l : gameLanguages())
                    if (text == l.code) {
                        into.language = text;
                        return true;
                    }
                return false;
            }};
}

std::string trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    // The cast matters: isspace is undefined for a negative char, which a byte of UTF-8 text can
    // be.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

} // namespace

const std::vector<SettingKey>& settingKeys() {
    // Built on the first call and kept, so pointers to its entries stay valid. The language codes
    // are taken at that moment, so the game's languages must be in place before it.
    static const std::vector<SettingKey> keys = {
        wholeKey("music_volume", &Settings::musicVolume, 0, 100, "loudness of the background music"),
        wholeKey("effects_volume", &Settings::effectsVolume, 0, 100,
                 "loudness of the sound effects; 0 plays none"),
        wholeKey("overscan", &Settings::overscan, 0, 10,
                 "black margin in percent of the screen on every side, for televisions that cut the edges"),
        switchKey("fullscreen", &Settings::fullscreen, "play on the whole screen"),
        languageKey(),
    };
    return keys;
}

std::string defaultSettingsPath() {
    const std::string tail = "/" + gameInfo().name + "/settings.ini";
    // Only an absolute path counts; an empty or relative one falls through to the home folders.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg + tail;
    // As for the store: an unset or relative HOME falls back on the password database's home, never
    // on the folder the game was started in.
    const DataFolderPlaces places = currentDataFolderPlaces();
    for (const std::string* home : {&places.home, &places.passwdHome})
        if (!home->empty() && (*home)[0] == '/') return *home + "/.config" + tail;
    return "";
}

// Lines apply in order, so when a key comes twice the last accepted value wins.
void readSettingsText(const std::string& text, const std::string& fileName, Settings& into) {
    // Some editors begin a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A '#' cuts the line wherever it stands, so no value can contain one: "overscan = 5 # old
        // set" becomes "overscan = 5".
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        // Also drops the carriage return that a file with Windows line ends leaves on each line.
        line = trimmed(line);
        if (line.empty()) continue;
        const std::string where = "settings: " + printable(fileName) + ":" + std::to_string(lineNo) + ": ";
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            logLine(where + "expected 'key = value', got \"" + printable(line) + "\"");
            continue;
        }
        // Split at the first '=', so "language = a = b" has the value "a = b". Nothing after the
        // sign gives an empty value, which the key's parser then judges.
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        const SettingKey* found = nullptr;
        for (auto& k : settingKeys())
            if (k.name == key) found = &k;
        if (!found) {
            logLine(where + "unknown key '" + printable(key) + "'");
        } else if (!found->parse(value, into)) {
            // The key needs no printable() here, as it equals a name from the table.
            logLine(where + key + " takes " + found->describe + ", got '" + printable(value) + "'");
        }
    }
}

void readSettingsFile(const std::string& path, Settings& into) {
    if (path.empty()) return;
    // A settings file is a few lines; anything far larger is not one.
    SmallFile f = readSmallFile(path, 64 * 1024);
    // Tested before the fault, so a player without a settings file gets no log line.
    if (f.missing) return; // no file: every default stands
    if (!f.fault.empty()) {
        logLine("settings: " + printable(path) + ": cannot be read (" + f.fault + "); using the defaults");
        return;
    }
    readSettingsText(f.text, path, into);
}

Settings runSettings(const RunOptions& o) {
    Settings s;
    readSettingsFile(o.settingsFile ? *o.settingsFile : defaultSettingsPath(), s);
    // These options are tested for being given, not for their value, so a volume of 0 still
    // overrides the file.
    if (o.overscan) s.overscan = *o.overscan;
    // The option can only switch full screen on; without it the file's choice stands.
    if (o.fullscreen) s.fullscreen = true;
    if (o.musicVolume) s.musicVolume = *o.musicVolume;
    if (o.effectsVolume) s.effectsVolume = *o.effectsVolume;
    return s;
}

} // namespace mf
