// The one fixture for tests that touch the engine's process-wide objects or the game's singletons:
// each test starts and ends with all of them fresh (one ordered reset), the store in a temporary file.
#pragma once
#include "app/GameApplication.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "tests/io/TempStore.h"

#include <gtest/gtest.h>

#include <memory>

class EngineFixture : public ::testing::Test {
  protected:
    ~EngineFixture() override {
        mf::EngineState::reset();
        mStore.reset();
        mf::EngineState::reset(); // closing the store reached the engine again
    }
    const mf::test::TempStore& store() const { return *mStore; }

    // Runs n fixed steps of the frame loop.
    static void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            mf::Director::getInstance().mainLoopStep();
    }
    // The reset a new start of the program makes, with the store left on the same file.
    void restartEngine() {
        mf::EngineState::reset();
        mf::KeyValueStore::setPath(mStore->file());
    }

  private:
    // First member: the reset comes before the store is pointed at its file.
    struct Fresh {
        Fresh() {
            mf::setGameInfo(moatfallGameInfo());
            mf::EngineState::reset();
        }
    } mFresh;

    std::unique_ptr<mf::test::TempStore> mStore =
        std::make_unique<mf::test::TempStore>(); // never the player's own
};
