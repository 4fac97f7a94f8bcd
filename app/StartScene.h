// The start scene: menu music, daily diamonds, the first menu under the loading screen, and the
// preloading of the battle's 27 animation atlases.
#pragma once
#include "engine/core/Layer.h"
#include "engine/render/Texture.h"

#include <string>
#include <vector>

class StartScene : public mf::Scene {
  public:
    static mf::Ref<StartScene> createScene();
    bool init() override;
    const char* className() const override { return "StartScene"; }
    void getLocalTime();
    void loadFinish(mf::Texture2D* texture);
    void onEnter() override;
    void dumpFields(nlohmann::json& fields) const override;

  private:
    bool loadingDone() const;
    int mLoadedCount = 0;
    std::vector<std::string> mPreloadNames;
};

// The atlas base names the start scene preloads, in request order.
std::vector<std::string> startScenePreloadNames();
