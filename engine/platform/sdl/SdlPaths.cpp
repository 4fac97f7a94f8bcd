// Where things are by default: the store in the platform's per-user preference folder for the game,
// and the folder of the program itself.
#include "engine/io/KeyValueStore.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformServices.h"

#include <SDL.h>

namespace mf {

std::string defaultStorePath() {
    char* dir = SDL_GetPrefPath("", "moatfall");
    if (!dir) {
        // Without a preference folder the store goes beside the game rather than nowhere.
        log("no user data folder (%s); keeping the store in moatfall.db in the current folder",
            SDL_GetError());
        return "moatfall.db";
    }
    std::string path = std::string(dir) + "moatfall.db";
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
