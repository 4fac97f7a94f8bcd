// The application object: start-up steps, and background/foreground as stop/start of the frame loop.
#pragma once
#include "engine/core/EngineState.h"
#include "engine/platform/Application.h"

#include <vector>

class GameApplication : public mf::Application {
  public:
    GameApplication();
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool applicationFoundStoreInUse() override;

  private:
    // Launch steps 1 to 5: view, search path, frame interval, design resolution, scale factor.
    void prepareView();
};

// The design size fixed at program start.
struct DesignSize {
    float width, height;
};
inline constexpr DesignSize kDesignSize{1280, 720};

// What the engine is told of the game at start-up: its name, window title and design size.
mf::GameInfo moatfallGameInfo();
// The languages of the game's texts and pictures, Chinese first, with the window title in each.
std::vector<mf::GameLanguage> moatfallLanguages();

// The content scale factor for a frame: 1.0 for every frame, as the small, medium and large screen
// sizes that would choose it by frame height all equal the design size.
float contentScaleFactorFor(float frameWidth, float frameHeight);

// The library initialisation hook: logs one line and creates the application object.
GameApplication* moatfallInit();
