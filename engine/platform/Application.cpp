// The application loop, the one place its order is defined:
//   start   1. the options: assets folder, store, seed, clock, --set values (a refused one changes nothing)
//           2. the session's own files: the recording (--record) and the frame times (--frame-times)
//           3. the backend's window or off-screen frame, the music, the game's launch
//           (a held launch: the assets folder, then the launch, come when the host calls launch)
//   frame (Application::frame, once per pass of the loop, until the game ends, the window is closed or
//   the last frame is run)
//           1. events: the platform's keys (queued for the next step), quit (also SIGTERM, SIGINT),
//              background, resize
//           2. pacing: how many fixed steps the time since the last pass owes (a real-time backend;
//              none yet: wait for the display or sleep); a stopped headless loop ends here
//           3. steps, each: the key script's keys of that frame, Director::mainLoopStep, the music
//              device handed over once open, that frame's dumps and screenshots
//           4. present: the frame is shown, its times logged
//   finish  the exit status; every engine object goes in one ordered reset
// A host that owns the loop (a browser's main loop) calls start, then frame until it says the run is
// over, then finish; run does all three. The game's main enters through runOnHost, which each platform
// defines once (engine/platform/sdl/SdlHost.cpp, engine/platform/web/WebHost.cpp).
#include "engine/platform/Application.h"

#include "engine/audio/Music.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Language.h"
#include "engine/io/Log.h"
#include "engine/io/PlainFiles.h"
#include "engine/io/Random.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FrameTimeLog.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SessionRecorder.h"
#include "engine/platform/Settings.h"
#include "engine/render/Renderer.h"

#include <nlohmann/json.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define MOATFALL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOATFALL_LEAK_CHECKED 1
#endif
#endif
#if MOATFALL_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace mf {

namespace {

// Sanitizer builds only: closing the window unloads the display's driver libraries, and a leak report
// at exit could then name no library for what they keep for the process. Kept loaded, the leak
// suppressions can name them (tests/lsan.supp).
void keepLibrariesLoadedForLeakReports() {
#if MOATFALL_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (auto& name : names)
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
bool applySets(const RunOptions& o, const Application::StoreSchema& schema, std::string& error) {
    // Validate everything first, so a refused option writes nothing.
    std::vector<std::pair<std::string, StoreValue>> values;
    for (auto& [key, text] : o.sets) {
        auto type = schema ? schema(key) : std::nullopt;
        if (!type) {
            error = "option --set: unknown store key '" + printable(key) + "'";
            return false;
        }
        StoreValue v;
        v.type = *type;
        if (*type == StoreType::Bool) {
            if (text != "true" && text != "false") {
                error = "option --set: key '" + printable(key) + "' takes true or false, got '" +
                        printable(text) + "'";
                return false;
            }
            v.value = text == "true";
        } else {
            long long n = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || p != text.data() + text.size() || n < INT32_MIN ||
                n > INT32_MAX) {
                error = "option --set: key '" + printable(key) + "' takes a whole number, got '" +
                        printable(text) + "'";
                return false;
            }
            v.value = n;
        }
        values.emplace_back(key, v);
    }
    if (values.empty()) return true; // the store is opened by the game when it first needs it
    auto& store = KeyValueStore::getInstance();
    for (auto& [key, v] : values) {
        if (v.type == StoreType::Bool)
            store.setBool(key, v.value != 0);
        else
            store.setInt(key, static_cast<int>(v.value));
    }
    return true;
}

nlohmann::json storeJson() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : KeyValueStore::getInstance().all()) {
        if (v.type == StoreType::Bool)
            j[key] = v.value != 0;
        else
            j[key] = v.value;
    }
    return j;
}

// `withStore` false leaves the store unread (null): a run refused for a store in use never opens it.
bool writeDump(uint64_t frame, const std::string& file, bool withStore, std::string& error) {
    nlohmann::json doc;
    doc["frame"] = frame;
    doc["store"] = withStore ? storeJson() : nlohmann::json(nullptr);
    Scene* scene = Director::getInstance().getRunningScene();
    doc["scene"] = scene ? scene->dump() : nlohmann::json(nullptr);
    if (writeOutputFile(file, doc.dump(1) + "\n", error)) return true;
    error = "dump: " + error;
    return false;
}

// The running backend: it goes after the caches that hold its textures and decodes, and before the
// drawing services it installed itself into.
struct BackendPart : EnginePart {
    std::unique_ptr<Backend> backend;
    void shutDown() override { backend.reset(); }
};

} // namespace

std::unique_ptr<EnginePart> makeBackendPart() {
    return std::make_unique<BackendPart>();
}

// One run of the game: what the loop keeps from one pass to the next.
struct Application::Session {
    // Every engine object goes in one ordered reset when the run ends, however it ends (so: first).
    struct ResetAtEnd {
        ~ResetAtEnd() {
            finishAudioOpening(true); // the sound device may still be opening on its thread
            EngineState::reset();
        }
    } resetAtEnd;
    Application& app;
    RunOptions options;
    Settings settings;
    Backend* backend = nullptr;
    SessionRecorder recorder;
    FrameTimeLog frameTimes;
    int status = 0;
    bool launched = false;   // the game's launch went through
    bool held = false;       // started with the launch held, and launch not yet called
    bool running = false;    // launched, and not yet over
    bool storeInUse = false; // another game holds the store: nothing may read or write it
    uint64_t lastFrame = 0;  // 0: until the game ends or the window is closed
    uint64_t tick = 0;       // the last frame run
    size_t nextKey = 0;      // into options.keys, sorted by frame
    double step = 1.0 / 60.0, last = 0, owed = 0;
    std::vector<PlatformEvent> events;

    Session(Application& a, const RunOptions& o, const Settings& s) : app(a), options(o), settings(s) {}

    // The start's steps, in order (see the top of this file).
    bool start(std::unique_ptr<Backend> owned, bool holdLaunch);
    bool launch(bool checkAssets);
    bool useAssets();
    void chooseRunLanguage();
    bool claimStore();
    bool applyStoreOptions();
    bool openOwnFiles();
    bool openWindow();
    bool launchGame();
    void planFrames();
    bool over() const {
        return !running || Director::getInstance().isEnded() || (lastFrame != 0 && tick >= lastFrame);
    }
    bool takeEvents();
    std::optional<int> pace();
    void runSteps(int steps);
    void runStep();
    void present(double workStart);
    void reportOutputFaults();
    std::vector<std::string> toldFaults; // the outputs' faults already reported
    // A line on standard error naming the game; the run's status becomes `code`.
    int fail(int code, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", gameInfo().name.c_str(), message.c_str());
        return status = code;
    }
};

Application::Application() = default;
Application::~Application() = default;

int Application::run(const RunOptions& o) {
    if (start(o))
        while (frame()) {
        }
    return finish();
}

int Application::run(const RunOptions& o, std::unique_ptr<Backend> backend) {
    if (start(o, std::move(backend)))
        while (frame()) {
        }
    return finish();
}

bool Application::start(const RunOptions& o, Launch launch) {
    catchQuitSignals(); // before the window's library looks at them
    const Settings settings = runSettings(o);
    WindowOptions window;
    window.fullscreen = settings.fullscreen;
    return begin(o, settings, o.headless ? createHeadlessBackend() : createWindowBackend(window), launch);
}

bool Application::start(const RunOptions& o, std::unique_ptr<Backend> backend, Launch launch) {
    return begin(o, runSettings(o), std::move(backend), launch);
}

bool Application::begin(const RunOptions& o, const Settings& settings, std::unique_ptr<Backend> backend,
                        Launch launch) {
    finish(); // a run left unfinished ends first
    catchQuitSignals();
    mSession = std::make_unique<Session>(*this, o, settings);
    return mSession->start(std::move(backend), launch == Launch::Held);
}

bool Application::launch() {
    Session* s = mSession.get();
    if (!s || !s->held) return false;
    s->held = false;
    return s->launch(true);
}

bool Application::frame() {
    Session* s = mSession.get();
    if (s && s->held) return true; // nothing runs until the launch
    if (!s || s->over()) return false;
    if (!s->takeEvents()) return false;         // 1. events
    const std::optional<int> steps = s->pace(); // 2. pacing
    if (!steps) return false;
    if (*steps == 0) return true;
    const double workStart = s->frameTimes.isOpen() ? FrameTimeLog::now() : 0;
    s->runSteps(*steps);   // 3. steps
    s->present(workStart); // 4. present
    s->reportOutputFaults();
    return true;
}

int Application::finish() {
    if (!mSession) return 0;
    if (mSession->launched) keepLibrariesLoadedForLeakReports();
    mSession->reportOutputFaults();
    const int status = mSession->status;
    mSession.reset();
    return status;
}

bool Application::Session::start(std::unique_ptr<Backend> owned, bool holdLaunch) {
    backend = owned.get();
    EngineState::get<BackendPart>(EngineState::Part::Backend).backend = std::move(owned);
    // A step that refuses has set the run's status; the start ends there.
    // 1. the options (a held launch checks the assets folder when they are in)
    if (!holdLaunch && !useAssets()) return false;
    chooseRunLanguage();
    if (!claimStore() || !applyStoreOptions()) return false;
    // The game would open the store first thing at its launch: while the assets arrive it costs
    // nothing to have it ready.
    if (holdLaunch && !storeInUse) KeyValueStore::getInstance();
    // 2. the session's own files
    if (!openOwnFiles()) return false;
    // 3. the backend, the music, the game
    if (!openWindow()) return false;
    held = holdLaunch;
    return held || launch(false);
}

bool Application::Session::launch(bool checkAssets) {
    if (checkAssets && !useAssets()) return false;
    if (!launchGame()) return false;
    planFrames();
    launched = running = true;
    return true;
}

// 1. The assets folder named by --assets: it must exist and hold something.
bool Application::Session::useAssets() {
    const RunOptions& o = options;
    if (o.assets.empty()) return true;
    // Without its assets the game would run blank and end as if all went well.
    std::error_code ec;
    const char* fault = !std::filesystem::is_directory(o.assets, ec)    ? "is missing or not a folder"
                        : std::filesystem::is_empty(o.assets, ec) || ec ? "is empty"
                                                                        : nullptr;
    if (fault) {
        fail(2, "assets folder '" + printable(o.assets) + "' " + fault);
        return false;
    }
    // Absolute, so that no later lookup depends on the working folder.
    FileUtils::getInstance().setAssetsRoot(std::filesystem::absolute(o.assets, ec).string());
    return true;
}

// 1. The language shown: --lang, else the settings, else the environment.
void Application::Session::chooseRunLanguage() {
    std::vector<std::string> languages;
    for (const GameLanguage& l : gameLanguages())
        languages.push_back(l.code);
    setLanguage(chooseLanguage(languages, options.lang, settings.language,
                               [](const char* name) { return std::getenv(name); }));
}

// 1. The store, claimed before anything reads or writes it: a second game on it changes nothing and
// says why. False only headless, where nothing could show the player the reason.
bool Application::Session::claimStore() {
    if (!options.store.empty()) KeyValueStore::setPath(options.store);
    std::string error;
    storeInUse = !KeyValueStore::claim(error);
    if (storeInUse) {
        fail(kStoreInUseStatus, error);
        if (options.headless) return false;
    }
    return true;
}

// 1. The seed, the clock and the --set values (a refused one changes nothing).
bool Application::Session::applyStoreOptions() {
    const RunOptions& o = options;
    if (o.seed) seedRandom(*o.seed);
    if (o.now) Clock::fix(*o.now);
    std::string error;
    if (!storeInUse && !applySets(o, app.mSchema, error)) {
        fail(2, error);
        return false;
    }
    return true;
}

// 2. The recording (its header holds the store's values), the frame times and the sound log.
bool Application::Session::openOwnFiles() {
    const RunOptions& o = options;
    std::string error;
    if ((!storeInUse && !o.record.empty() && !recorder.start(o, error)) ||
        (!o.frameTimes.empty() && !frameTimes.open(o.frameTimes, error)) ||
        (!o.soundLog.empty() && !SoundEffects::getInstance().openLog(o.soundLog, error))) {
        fail(2, error);
        return false;
    }
    return true;
}

// 3. The window (or off-screen frame) with the title in the language shown, then the sound device.
bool Application::Session::openWindow() {
    const GameInfo& game = gameInfo();
    const int width = static_cast<int>(game.designSize.width),
              height = static_cast<int>(game.designSize.height);
    std::string title = game.title;
    for (const GameLanguage& l : gameLanguages())
        if (l.code == language()) title = l.title;
    std::string error;
    if (!backend || !backend->open(title, width, height, error)) {
        fail(1, "cannot open the window: " + error + " (try --headless)");
        return false;
    }
    startAudioDevice(options.headless || options.mute || storeInUse);
    music().setVolume(settings.musicVolume);
    SoundEffects::getInstance().setVolume(settings.effectsVolume);
    return true;
}

// 3. The game's launch (or its store-in-use screen) on the frame's size, then the overscan.
bool Application::Session::launchGame() {
    Director& director = Director::getInstance();
    director.setPlatformFrameSize(gameInfo().designSize);
    if (int w = 0, h = 0; backend->frameSize(w, h)) director.setPlatformFrameSize({float(w), float(h)});
    if (storeInUse) {
        if (!app.applicationFoundStoreInUse()) return false;
    } else if (!app.applicationDidFinishLaunching()) {
        status = 1;
        return false;
    }
    if (director.getView()) director.getView()->setOverscanPercent(float(settings.overscan));
    return true;
}

// 3. The last frame, the key script in frame order and the loop's clock.
void Application::Session::planFrames() {
    const RunOptions& o = options;
    // Without --frames a headless run ends after the last frame the options name; a window runs until closed.
    lastFrame = o.frames.value_or(0);
    if (!o.frames && o.headless) {
        lastFrame = 1;
        for (auto& k : o.keys)
            lastFrame = std::max(lastFrame, k.frame);
        for (auto& d : o.dumps)
            lastFrame = std::max(lastFrame, d.first);
        for (auto& s : o.screenshots)
            lastFrame = std::max(lastFrame, s.first);
    }
    // The key script by frame, read once from front to back.
    std::stable_sort(options.keys.begin(), options.keys.end(),
                     [](const ScriptedKey& x, const ScriptedKey& y) { return x.frame < y.frame; });

    Director& director = Director::getInstance();
    if (director.getAnimationInterval() > 0) step = director.getAnimationInterval();
    last = backend->seconds();
}

// 1. events; false when the platform asks to quit.
bool Application::Session::takeEvents() {
    Director& director = Director::getInstance();
    events.clear();
    backend->pollEvents(events);
    bool quit = false;
    for (auto& e : events) {
        switch (e.kind) {
        case PlatformEvent::Kind::Key:
            director.queueKey(e.code, e.pressed);
            recorder.key(tick + 1, e.code, e.pressed); // queued keys reach the game in the next frame
            break;
        case PlatformEvent::Kind::Quit:
            quit = true;
            break;
        case PlatformEvent::Kind::Background:
            SoundEffects::getInstance().stopAll(); // effects stop; the music is the game's to decide
            app.applicationDidEnterBackground();
            break;
        case PlatformEvent::Kind::Foreground:
            app.applicationWillEnterForeground();
            break;
        case PlatformEvent::Kind::Resized:
            if (director.getView()) director.getView()->setFrameSize(float(e.width), float(e.height));
            break;
        }
    }
    quit = quit || quitSignalled(); // SIGTERM or SIGINT: the run ends as a closed window ends it
    if (quit) running = false;
    return !quit;
}

// 2. pacing: the steps to run now (0: none yet, and the wait is done); nothing when the run ends.
std::optional<int> Application::Session::pace() {
    Director& director = Director::getInstance();
    int steps = 1;
    if (backend->realtime()) {
        double now = backend->seconds();
        double elapsed = now - last;
        // A display-paced present returns on a refresh, and a display that misses its own timing by a
        // little (Xvfb's comes some 63 times a second; others drift or jitter) returns a little early or
        // late. A step is run once no more than a tenth of it is still owed, so a refresh a hair early
        // still shows its new step instead of the same frame twice; the time run ahead stays owed (below
        // zero), so game time keeps real time on any display, which now and then shows a frame twice
        // (faster than 60 Hz) or runs two steps in one refresh (slower).
        const double slack = backend->vsync() ? 0.1 * step : 1e-9;
        // A stopped loop owes nothing: no missed time is caught up on resume.
        owed = director.isAnimating() ? owed + elapsed : 0;
        last = now;
        steps = static_cast<int>((owed + slack) / step);
        owed -= steps * step;
        if (steps > 5) steps = 5; // falling behind: drop time rather than spiral
        if (steps == 0) {
            // Ahead of game time: a display-paced present waits for the next refresh by itself (a
            // faster display shows a frame twice); otherwise, or when it did not wait, sleep.
            if (backend->vsync()) {
                backend->present();
                if (backend->seconds() - now > 0.001) return 0;
            }
            backend->idle(step - owed);
            return 0;
        }
    }
    if (!director.isAnimating()) {
        if (!backend->realtime()) { // nothing would ever wake a stopped headless loop
            running = false;
            return std::nullopt;
        }
        backend->idle(0.05);
        return 0;
    }
    return steps;
}

// 3. steps
void Application::Session::runSteps(int steps) {
    for (int s = 0; s < steps && !Director::getInstance().isEnded() && (lastFrame == 0 || tick < lastFrame);
         ++s)
        runStep();
}

void Application::Session::runStep() {
    ++tick;
    const std::vector<ScriptedKey>& keys = options.keys;
    for (; nextKey < keys.size() && keys[nextKey].frame <= tick; ++nextKey) {
        const ScriptedKey& k = keys[nextKey];
        if (k.frame != tick) continue; // a frame before the first one the loop ran
        if (k.kind != ScriptedKey::Kind::Release) {
            Director::getInstance().queueKey(k.code, true);
            recorder.key(tick, k.code, true);
        }
        if (k.kind != ScriptedKey::Kind::Press) {
            Director::getInstance().queueKey(k.code, false);
            recorder.key(tick, k.code, false);
        }
    }
    Director::getInstance().mainLoopStep();
    finishAudioOpening(false);
    std::string error;
    for (auto& [frame, file] : options.dumps)
        if (frame == tick && !writeDump(tick, file, !storeInUse, error)) fail(1, error);
    for (auto& [frame, file] : options.screenshots) {
        if (frame != tick) continue;
        Image img;
        if (!backend->capture(img, error))
            fail(1, "screenshot " + file + ": " + error);
        else if (!writePng(img, file, error))
            fail(1, "screenshot: " + error);
    }
}

// 4. present
void Application::Session::present(double workStart) {
    backend->present();
    if (frameTimes.isOpen()) {
        const Renderer* renderer = RenderServices::get().renderer;
        frameTimes.record(tick, workStart, FrameTimeLog::now(), Director::getInstance().takesKeys(),
                          renderer ? renderer->endFrameSeconds() : 0,
                          renderer ? renderer->quadsLastFrame() : 0);
    }
}

// The files the run writes as it goes: a write that failed is one line naming the file and the reason,
// and the run fails, since what it was asked to write is not all there.
void Application::Session::reportOutputFaults() {
    if (!launched) return; // a run that never began has said why
    for (const std::string* fault :
         {&recorder.fault(), &frameTimes.fault(), &SoundEffects::getInstance().logFault()})
        if (!fault->empty() && std::find(toldFaults.begin(), toldFaults.end(), *fault) == toldFaults.end()) {
            toldFaults.push_back(*fault);
            fail(1, *fault);
        }
}

} // namespace mf
