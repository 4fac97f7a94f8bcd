// Test fixture: a fresh engine running a scene with one plain layer, and a way to step frames.
#pragma once
#include "engine/core/Layer.h"
#include "tests/app/GameFixture.h"

class LayerFixture : public GameEngineFixture {
  protected:
    void SetUp() override {
        scene = mf::Scene::create();
        layer = mf::Layer::create();
        scene->addChild(layer);
        mf::Director::getInstance().runWithScene(scene);
        run(1); // the scene becomes the running one
    }
    void TearDown() override {
        layer.reset();
        scene.reset();
    }
    static void run(int frames) { step(frames); }
    mf::Ref<mf::Scene> scene;
    mf::Ref<mf::Layer> layer;
};
