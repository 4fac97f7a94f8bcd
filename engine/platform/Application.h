// The application shell: the platform's call-backs and the loop that drives the Director.
#pragma once
#include "engine/io/KeyValueStore.h"
#include "engine/platform/RunOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mf {

class Application {
  public:
    Application();
    virtual ~Application();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Instead of launching, when another copy of the game holds the store (in a window only): puts up
    // a screen saying so and returns true, or false to end at once. That screen must not touch the
    // store; it ends the run with Director::end().
    virtual bool applicationFoundStoreInUse() { return false; }

    // The game tells which store keys exist and their types, so --set can refuse bad ones.
    using StoreSchema = std::function<std::optional<StoreType>(const std::string& key)>;
    void setStoreSchema(StoreSchema schema) { mSchema = std::move(schema); }

    // The exit status of a run refused because another copy of the game holds the store.
    static constexpr int kStoreInUseStatus = 3;

    // Runs the game with the given options; returns the process exit status (2 for a bad option,
    // kStoreInUseStatus when another game holds the store).
    int run(const RunOptions& options);
    // The same with a given backend (tests drive the loop with a backend of their own).
    int run(const RunOptions& options, std::unique_ptr<class Backend> backend);

    // The same one pass of the loop at a time, for a host that owns the loop (a browser's main loop):
    // start (false: the run cannot begin), then frame while it returns true, then finish for the exit
    // status (which also ends a run left unfinished).
    // A host whose assets arrive after the program runs (a page still downloading them) starts with
    // the launch held: what needs no assets is done at once (the store opened, the session's own files,
    // the window and the music) while they arrive, and launch, once they are in, checks the assets
    // folder and launches the game (false: the run cannot begin). No frame runs before it.
    enum class Launch { Now, Held };
    bool start(const RunOptions& options, Launch launch = Launch::Now);
    bool start(const RunOptions& options, std::unique_ptr<class Backend> backend,
               Launch launch = Launch::Now);
    bool launch();
    bool frame();
    int finish();

  private:
    struct Session;
    bool begin(const RunOptions& options, const struct Settings& settings,
               std::unique_ptr<class Backend> backend, Launch launch);
    StoreSchema mSchema;
    std::unique_ptr<Session> mSession;
};

// The one entry from the game's main: runs the application on this platform's loop (a desktop's
// blocking run; a browser's animation frames, returning at once while the page goes on). Returns the
// exit status, or 0 when the platform's loop carries on after it.
int runOnHost(Application& app, const RunOptions& options);

} // namespace mf
