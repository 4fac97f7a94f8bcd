// Where things are by default: the store in the platform's per-user preference folder for the game,
// and the folder of the program itself.
#include "engine/core/EngineState.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>

namespace mf {

std::string defaultStorePath() {
    const std::string& name = gameInfo().name;
    const std::string file = name + ".db";
    char* dir = SDL_GetPrefPath("", name.c_str());
    if (!dir) {
        // Without a preference folder the store goes beside the game rather than nowhere.
        log("no user data folder (%s); keeping the store in %s in the current folder", SDL_GetError(),
            file.c_str());
        return file;
    }
    std::string path = std::string(dir) + file;
    SDL_free(dir);
    return path;
}

std::string executableFolder() {
    char* dir = SDL_GetBasePath();
    if (!dir) return "";
    std::string path = dir;
    SDL_free(dir);
    return path;
}

} // namespace mf
