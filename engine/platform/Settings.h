// The player's settings file: choices that belong to the player, not to the progress (volumes, margin,
// full screen, language), one "key = value" line each, read at start-up; options on the command line win.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mf {

struct RunOptions;

struct Settings {
    int musicVolume = 80;   // 0 to 100
    int effectsVolume = 50; // 0 to 100; effects sit under the music and a busy battle does not clip
    int overscan = 0;       // 0 to 10 percent of black margin on every side
    bool fullscreen = false;
    std::string language; // a code of the game's languages; "": chosen from the environment
};

// One documented key of the file; `describe` says what it takes ("0 to 100", "true or false").
struct SettingKey {
    std::string name;
    std::string describe;
    std::string help;
    // Stores the value; false when the text is not one the key takes.
    std::function<bool(const std::string& text, Settings& into)> parse;
};
// Every key the file knows, in the order the documentation lists them.
const std::vector<SettingKey>& settingKeys();

// "$XDG_CONFIG_HOME/<game>/settings.ini", or "~/.config/<game>/settings.ini" without it; "" when the
// platform has neither.
std::string defaultSettingsPath();

// Applies the file's lines to `into`. A missing file changes nothing; a bad or unknown line logs one line
// naming the file, the line number and the fault, and the other lines still apply.
void readSettingsFile(const std::string& path, Settings& into);
// The same for text already read (`fileName` names it in the log lines).
void readSettingsText(const std::string& text, const std::string& fileName, Settings& into);

// The settings a run plays with: the settings file (the options' own, or the user's), then the options
// given on the command line over it.
Settings runSettings(const RunOptions& options);

} // namespace mf
