// The desktop data folder: the places in order, and the first one that can be made and written.
#include "engine/platform/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mf {

namespace fs = std::filesystem;

std::vector<std::string> dataFolderCandidates(const DataFolderPlaces& places, const std::string& game) {
    std::vector<std::string> out;
    auto add = [&](const std::string& base, const char* under) {
        // An unset variable arrives here as an empty string and drops out with the relative paths.
        if (base.empty() || base[0] != '/') return;
        // Normalizing makes two spellings of one folder compare equal: with HOME "/home/u/" and a
        // password home of "/home/u", game "g" gives "/home/u/.local/share/g/" both times, and the
        // second is dropped.
        std::string folder = (fs::path(base) / under / game).lexically_normal().string() + "/";
        if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
    };
    add(places.xdgDataHome, "");
    add(places.home, ".local/share");
    add(places.passwdHome, ".local/share");
    return out;
}

std::string makeDataFolder(const std::vector<std::string>& candidates, std::string& why) {
    // Failures overwrite this, and a later success doesn't clear it, so callers must judge by the
    // returned string.
    why = candidates.empty() ? "no home folder is known" : "";
    for (const std::string& folder : candidates) {
        std::error_code ec;
        // Missing parents are made too; a folder already there is no error.
        fs::create_directories(folder, ec);
        if (ec) {
            why = folder + ": " + ec.message();
            continue;
        }
        if (!fs::is_directory(folder, ec)) {
            why = folder + ": not a folder";
            continue;
        }
        // An existing folder may still refuse this user: new entries need both write and search
        // permission.
        if (access(folder.c_str(), W_OK | X_OK) != 0) {
            why = folder + ": " + std::generic_category().message(errno);
            continue;
        }
        return folder;
    }
    return "";
}

DataFolderPlaces currentDataFolderPlaces() {
    DataFolderPlaces p;
    // getenv gives null for an unset name, which a std::string must not be assigned.
    if (const char* v = std::getenv("XDG_DATA_HOME")) p.xdgDataHome = v;
    if (const char* v = std::getenv("HOME")) p.home = v;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) p.passwdHome = pw->pw_dir;
    return p;
}

} // namespace mf
