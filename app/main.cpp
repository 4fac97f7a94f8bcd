// The executable: parses the automation options and runs the game.
#include "app/GameApplication.h"
#include "data/GameData.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/RunOptions.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    mf::setGameInfo(moatfallGameInfo());
    std::string error;
    auto options = mf::parseRunOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n%s\n", mf::gameInfo().name.c_str(), error.c_str(), mf::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", mf::usage().c_str());
        return 0;
    }
    if (options->assets.empty()) options->assets = MOATFALL_DEFAULT_ASSETS;
    GameApplication* app = moatfallInit();
    app->setStoreSchema(GameData::keyType);
    return app->run(*options);
}
