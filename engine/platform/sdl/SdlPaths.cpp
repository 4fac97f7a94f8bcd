// Where things are by default: the store in the platform's per-user preference folder for the game,
// and the folder of the program itself.
#include "engine/core/EngineState.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>

namespace mf {

std::string defaultStorePath() {
    const std::string& name = gameInfo().name;
    const std::string file = name + ".db";
#if defined(__linux__) && !defined(__ANDROID__)
    // Chosen here rather than by SDL, which takes an empty or relative HOME as it is (a store in
    // whatever folder the game was started from) and never asks the password database.
    std::string why;
    std::string dir = makeDataFolder(dataFolderCandidates(currentDataFolderPlaces(), name), why);
    if (dir.empty()) {
        log("no user data folder can be made (%s); progress is kept in memory only", why.c_str());
        return "";
    }
    return dir + file;
#else
    char* dir = SDL_GetPrefPath("", name.c_str());
    if (!dir) {
        log("no user data folder (%s); progress is kept in memory only", SDL_GetError());
        return "";
    }
    std::string path = std::string(dir) + file;
    SDL_free(dir);
    return path;
#endif
}

std::string executableFolder() {
    char* dir = SDL_GetBasePath();
    if (!dir) return "";
    std::string path = dir;
    SDL_free(dir);
    return path;
}

} // namespace mf
