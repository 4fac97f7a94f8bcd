// Start-up: view, search path, frame interval, design resolution, scale factor, first scene.
#include "app/GameApplication.h"

#include "app/SceneFlow.h"
#include "data/Texts.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <memory>

// Sets the game up for the engine and hands control to SceneFlow. moatfallInit builds the one
// application object, whose constructor registers the game info and languages. Both launch entries
// then run prepareView before SceneFlow runs a scene, as the scene needs the view and search path
// in place.
mf::GameInfo moatfallGameInfo() {
    return {"moatfall", "Moatfall", {kDesignSize.width, kDesignSize.height}};
}

std::vector<mf::GameLanguage> moatfallLanguages() {
    std::vector<mf::GameLanguage> languages;
    for (const game::Language& l : game::languages())
        languages.push_back(
            {std::string(l.code), std::string(l.table.text(static_cast<size_t>(game::Text::WindowTitle)))});
    return languages;
}

GameApplication::GameApplication() {
    mf::setGameInfo(moatfallGameInfo());
    mf::setGameLanguages(moatfallLanguages());
}

float contentScaleFactorFor(float, float) {
    return 1.0f;
}

void GameApplication::prepareView() {
    auto& director = mf::Director::getInstance();
    // A view that is already set is kept; one is created only when the director has none, so the
    // getView() calls below have a view to work on.
    if (!director.getView()) director.setView(mf::View::create("Moatfall"));
    mf::FileUtils::getInstance().addSearchPath("csb/");
    // Seconds per frame, about 0.0167; the float literal matters, since integer 1 / 60 would give
    // 0.
    director.setAnimationInterval(1.0f / 60);
    director.getView()->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                                mf::ResolutionPolicy::ShowAll);
    mf::Size frame = director.getView()->getFrameSize();
    director.setContentScaleFactor(contentScaleFactorFor(frame.width, frame.height));
}

bool GameApplication::applicationDidFinishLaunching() {
    prepareView();
    SceneFlow::runFirstScene();
    return true;
}

bool GameApplication::applicationFoundStoreInUse() {
    prepareView();
    SceneFlow::runStoreInUse();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    mf::Director::getInstance().stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    mf::Director::getInstance().startAnimation();
}

// The static pointer keeps ownership: callers must not delete the result, and a second call leaves
// earlier results dangling. Resetting first destroys the old application before the new one is
// constructed.
GameApplication* moatfallInit() {
    static std::unique_ptr<GameApplication> app;
    mf::log(" ----- moatfall library loaded ----- ");
    app.reset(); // a new application replaces any earlier one
    app = std::make_unique<GameApplication>();
    return app.get();
}
