// Test fixture for in-process game scenarios: a fresh engine, store and singletons, the generated assets.
#pragma once
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Random.h"
#include "panels/MyBox.h"
#include "tests/EngineFixture.h"

#include <cstdint>

class GameFixture : public EngineFixture {
  protected:
    // Also a fresh start when a test runs SetUp again for each case of a table.
    void SetUp() override { restart(); }
    // A new start of the game on the same store: everything else fresh, the assets found again.
    void restart() {
        restartEngine();
        prepare();
    }
    static uint64_t frame() { return mf::Director::getInstance().frameCount(); }

  private:
    static void prepare() {
        mf::FileUtils::getInstance().setAssetsRoot(MOATFALL_TEST_ASSETS);
        mf::FileUtils::getInstance().addSearchPath("csb/");
        mf::seedRandom(12345);
    }
};
