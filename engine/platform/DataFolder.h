// The user's data folder on a desktop system, where the store goes when no --store is given.
#pragma once
#include <string>
#include <vector>

namespace mf {

// Where a data folder may be: the environment's XDG_DATA_HOME and HOME, and the home the password
// database gives for the user.
struct DataFolderPlaces {
    std::string xdgDataHome, home, passwdHome;
};

// The game's folder under each place, in order of preference, each ending in '/': XDG_DATA_HOME/game,
// HOME/.local/share/game, then the same under the password database's home. A place that is empty or
// relative is skipped: it would put the store wherever the game happened to be started.
std::vector<std::string> dataFolderCandidates(const DataFolderPlaces& places, const std::string& game);

// The first candidate that is, or can be made, a folder this user may write in; "" when none is, with
// `why` saying what the last one met.
std::string makeDataFolder(const std::vector<std::string>& candidates, std::string& why);

// The places of the running process (environment and password database).
DataFolderPlaces currentDataFolderPlaces();

} // namespace mf
