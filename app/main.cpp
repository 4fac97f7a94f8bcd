// The executable: parses the automation options and runs the game.
#include "app/GameApplication.h"
#include "data/GameData.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RunOptions.h"
#include "engine/render/PictureLimits.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// An installed game keeps its assets at a fixed place relative to its own folder; a game run from its
// build folder uses the tree the build generated.
std::string defaultAssets() {
    const std::string base = mf::executableFolder();
    std::error_code ec;
    if (!base.empty() && std::filesystem::is_directory(base + MOATFALL_INSTALLED_ASSETS, ec))
        return base + MOATFALL_INSTALLED_ASSETS;
    return MOATFALL_DEFAULT_ASSETS;
}
} // namespace

int main(int argc, char** argv) {
    mf::setGameInfo(moatfallGameInfo());
    mf::setGameLanguages(moatfallLanguages());
    std::string error;
    auto options = mf::parseRunOptions(argc, argv, error);
    if (!options) {
        const std::string& name = mf::gameInfo().name;
        std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", name.c_str(), error.c_str(),
                     name.c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", mf::usage().c_str());
        return 0;
    }
    if (options->pictureLimits) {
        // The browser build's page checks a picture's header against these before its own decoder
        // takes the file.
        std::printf("{\"side\": %d, \"pixels\": %lld}\n", mf::kMaxPictureSide,
                    static_cast<long long>(mf::kDecodePixelBudget));
        return 0;
    }
    if (options->assets.empty()) options->assets = defaultAssets();
    GameApplication* app = moatfallInit();
    app->setStoreSchema(GameData::keyType);
    return mf::runOnHost(*app, *options);
}
