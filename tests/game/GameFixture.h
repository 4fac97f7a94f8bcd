// Test fixture for in-process game scenarios: a fresh engine, store and singletons, the generated assets.
#pragma once
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Random.h"
#include "panels/MyBox.h"
#include "tests/io/TempStore.h"

#include <gtest/gtest.h>

#include <cstdint>

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        mf::Director::resetInstance();
        mf::FileUtils::resetInstance();
        mf::FileUtils::getInstance().setAssetsRoot(MOATFALL_TEST_ASSETS);
        mf::FileUtils::getInstance().addSearchPath("csb/");
        GameData::resetInstance();
        MyBox::resetInstance();
        mf::seedRandom(12345);
    }
    void TearDown() override {
        mf::Director::resetInstance();
        GameData::resetInstance();
    }
    // Runs n fixed steps of the frame loop.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            mf::Director::getInstance().mainLoopStep();
    }
    uint64_t frame() const { return mf::Director::getInstance().frameCount(); }

    mf::test::TempStore store;
};
