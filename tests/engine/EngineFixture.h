// The one fixture for tests that touch the engine's process-wide objects (and, through them, a game's
// singletons): each test starts and ends with all of them fresh (one ordered reset), the store in a
// temporary file. It knows no game: engine tests run with a stand-in of their own, game tests pass theirs.
#pragma once
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "tests/engine/io/TempStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

class EngineFixture : public ::testing::Test {
  protected:
    explicit EngineFixture(mf::GameInfo game = {"enginetest", "Engine test", {1280, 720}})
        : mFresh(std::move(game)) {}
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
        explicit Fresh(mf::GameInfo game) {
            mf::setGameInfo(std::move(game));
            mf::EngineState::reset();
        }
    } mFresh;

    std::unique_ptr<mf::test::TempStore> mStore =
        std::make_unique<mf::test::TempStore>(); // never the player's own
};
