// The battle scene: battle music, the loading screen for 101 frames, then the battle layer.
#pragma once
#include "engine/core/Layer.h"

class GameScene : public mf::Scene {
  public:
    static mf::Ref<GameScene> create();
    static mf::Ref<GameScene> createScene() { return create(); }
    bool init() override;
    void update(float dt) override;
    const char* className() const override { return "GameScene"; }
    void dumpFields(nlohmann::json& fields) const override;

  private:
    int mFrameCounter = 0;
};
