// The application object: start-up steps, and background/foreground as stop/start of the frame loop.
#pragma once
#include "engine/core/EngineState.h"
#include "engine/platform/Application.h"

class GameApplication : public mf::Application {
  public:
    GameApplication();
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    bool applicationFoundStoreInUse() override;

  private:
    // Launch steps 1 to 5: view, search path, frame interval, design resolution, scale factor.
    void prepareView();
};

// The design sizes fixed at program start.
struct DesignSizes {
    float width, height;
};
inline constexpr DesignSizes kDesignSize{1280, 720};
inline constexpr DesignSizes kSmallSize{1280, 720};
inline constexpr DesignSizes kMediumSize{1280, 720};
inline constexpr DesignSizes kLargeSize{1280, 720};

// What the engine is told of the game at start-up: its name, window title and design size.
mf::GameInfo moatfallGameInfo();

// The content scale factor for a frame height (always 1.0 while all sizes are 1280 x 720).
float contentScaleFactorFor(float frameWidth, float frameHeight);

// The library initialisation hook: logs one line and creates the application object.
GameApplication* moatfallInit();
