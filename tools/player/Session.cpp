// The in-process session: the game's own application loop over a headless backend whose input
// comes from a controller.
#include "tools/player/Session.h"

#include "app/GameApplication.h"
#include "data/GameData.h"
#include "engine/core/EngineState.h"
#include "engine/io/KeyValueStore.h"
#include "engine/platform/Backend.h"
#include "engine/platform/RunOptions.h"

#include <limits>
#include <memory>
#include <utility>

namespace whole {

namespace {

// The headless backend with a controller in place of the window's event queue.
class DrivenBackend : public mf::Backend {
  public:
    DrivenBackend(Controller& controller, std::unique_ptr<mf::Backend> inner, SessionResult& result,
                  bool& stopped)
        : mController(controller), mInner(std::move(inner)), mResult(result), mStopped(stopped) {}
    bool open(const std::string& title, int width, int height, std::string& error) override {
        return mInner->open(title, width, height, error);
    }
    void pollEvents(std::vector<mf::PlatformEvent>& out) override {
        // The loop polls once before each frame; frame k is about to run.
        uint64_t frame = ++mPolls;
        mKeys.clear();
        if (!mController.beforeFrame(frame, mKeys)) {
            mStopped = true;
            out.push_back({mf::PlatformEvent::Kind::Quit});
            return;
        }
        mResult.frames = frame;
        for (const RemoteKey& k : mKeys) {
            mf::PlatformEvent e;
            e.kind = mf::PlatformEvent::Kind::Key;
            e.code = k.code;
            e.pressed = k.pressed;
            out.push_back(e);
        }
    }
    bool realtime() const override { return false; }
    double seconds() const override { return mInner->seconds(); }
    void present() override {}
    bool capture(mf::Image& out, std::string& error) override { return mInner->capture(out, error); }
    void idle(double) override {}

  private:
    Controller& mController;
    std::unique_ptr<mf::Backend> mInner;
    SessionResult& mResult;
    std::vector<RemoteKey> mKeys;
    uint64_t mPolls = 0;
    bool& mStopped;
};

} // namespace

SessionResult runSession(const SessionOptions& options, Controller& controller) {
    // What a new process starts with: no singletons, the store closed until the game opens it.
    mf::EngineState::reset();
    mf::KeyValueStore::setPath(options.store);

    mf::RunOptions run;
    run.headless = true;
    run.frames = options.maxFrames ? options.maxFrames : std::numeric_limits<uint64_t>::max();
    run.store = options.store;
    run.seed = options.seed;
    run.now = options.now;
    run.assets = options.assets;
    run.soundLog = options.soundLog;
    run.frameTimes = options.frameTimes;

    // The backend goes with the loop; it records into these as it runs.
    SessionResult result;
    bool stopped = false;
    auto backend = std::make_unique<DrivenBackend>(controller, mf::createHeadlessBackend(), result, stopped);
    GameApplication* app = moatfallInit();
    app->setStoreSchema(GameData::keyType);
    result.status = app->run(run, std::move(backend));
    result.endedByGame = !stopped && result.frames < *run.frames;
    mf::KeyValueStore::resetInstance();
    return result;
}

} // namespace whole
