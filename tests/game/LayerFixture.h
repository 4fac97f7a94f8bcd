// Test fixture: a fresh Director running a scene with one plain layer, and a way to step frames.
#pragma once
#include "engine/core/Director.h"
#include "engine/core/Layer.h"

#include <gtest/gtest.h>

class LayerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        mf::Director::resetInstance();
        scene = mf::Scene::create();
        layer = mf::Layer::create();
        scene->addChild(layer);
        mf::Director::getInstance().runWithScene(scene);
        run(1); // the scene becomes the running one
    }
    void TearDown() override {
        layer.reset();
        scene.reset();
        mf::Director::resetInstance();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            mf::Director::getInstance().mainLoopStep();
    }
    mf::Ref<mf::Scene> scene;
    mf::Ref<mf::Layer> layer;
};
