// Test fixtures for the game: the engine fixture told of this game, and for in-process scenarios a fresh
// engine, store and singletons with the generated assets.
#pragma once
#include "app/GameApplication.h"
#include "data/GameData.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Random.h"
#include "panels/MyBox.h"
#include "tests/engine/EngineFixture.h"

#include <cstdint>

class GameEngineFixture : public EngineFixture {
  protected:
    GameEngineFixture() : EngineFixture(moatfallGameInfo()) {}
};

class GameFixture : public GameEngineFixture {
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
