// The loading screen: a full-screen background and a tip, no input, no animation.
#pragma once
#include "engine/core/Layer.h"

class LoadLayer : public mf::Layer {
  public:
    static mf::Ref<LoadLayer> create();
    bool init() override;
    const char* className() const override { return "LoadLayer"; }

  private:
    mf::Size mVisibleSize;
    mf::Vec2 mVisibleOrigin;
};
