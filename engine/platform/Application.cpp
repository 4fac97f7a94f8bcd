// The application loop: applies the options, launches the game, then runs fixed steps and the
// automation (scripted keys, dumps, screenshots) frame by frame.
#include "engine/platform/Application.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FrameTimeLog.h"
#include "engine/platform/PlatformServices.h"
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
#include <cstdio>
#include <filesystem>
#include <fstream>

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
Application* gApp = nullptr;
GLContextAttrs gAttrs;

bool applySets(const RunOptions& o, const Application::StoreSchema& schema, std::string& error) {
    // Validate everything first, so a refused option writes nothing.
    std::vector<std::pair<std::string, StoreValue>> values;
    for (auto& [key, text] : o.sets) {
        auto type = schema ? schema(key) : std::nullopt;
        if (!type) {
            error = "option --set: unknown store key '" + key + "'";
            return false;
        }
        StoreValue v;
        v.type = *type;
        if (*type == StoreType::Bool) {
            if (text != "true" && text != "false") {
                error = "option --set: key '" + key + "' takes true or false, got '" + text + "'";
                return false;
            }
            v.value = text == "true";
        } else {
            long long n = 0;
            auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (text.empty() || ec != std::errc() || p != text.data() + text.size() || n < INT32_MIN ||
                n > INT32_MAX) {
                error = "option --set: key '" + key + "' takes a whole number, got '" + text + "'";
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

bool writeDump(uint64_t frame, const std::string& file, std::string& error) {
    nlohmann::json doc;
    doc["frame"] = frame;
    doc["store"] = storeJson();
    Scene* scene = Director::getInstance().getRunningScene();
    doc["scene"] = scene ? scene->dump() : nlohmann::json(nullptr);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write dump file '" + file + "'";
        return false;
    }
    out << doc.dump(1) << "\n";
    return static_cast<bool>(out);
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

Application::Application() {
    gApp = this;
}
Application::~Application() {
    if (gApp == this) gApp = nullptr;
}
Application* Application::getInstance() {
    return gApp;
}
void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    gAttrs = attrs;
}
GLContextAttrs Application::getGLContextAttrs() {
    return gAttrs;
}

int Application::run(const RunOptions& o) {
    const Settings settings = runSettings(o);
    WindowOptions window;
    window.fullscreen = settings.fullscreen;
    return runWith(o, settings, o.headless ? createHeadlessBackend() : createSdlBackend(window));
}

int Application::run(const RunOptions& o, std::unique_ptr<Backend> owned) {
    return runWith(o, runSettings(o), std::move(owned));
}

int Application::runWith(const RunOptions& o, const Settings& settings, std::unique_ptr<Backend> owned) {
    // Every engine object goes in one ordered reset when the run ends, however it ends.
    struct ResetAtEnd {
        ~ResetAtEnd() {
            finishMusicOpening(true); // the sound device may still be opening on its thread
            EngineState::reset();
        }
    } resetAtEnd;
    Backend* backend = owned.get();
    EngineState::get<BackendPart>(EngineState::Part::Backend).backend = std::move(owned);
    if (!o.assets.empty()) {
        // Without its assets the game would run blank and end as if all went well.
        std::error_code ec;
        const char* fault = !std::filesystem::is_directory(o.assets, ec)    ? "is missing or not a folder"
                            : std::filesystem::is_empty(o.assets, ec) || ec ? "is empty"
                                                                            : nullptr;
        if (fault) {
            std::fprintf(stderr, "%s: assets folder '%s' %s\n", gameInfo().name.c_str(),
                         printable(o.assets).c_str(), fault);
            return 2;
        }
        // Absolute, so that no later lookup depends on the working folder.
        FileUtils::getInstance().setAssetsRoot(std::filesystem::absolute(o.assets, ec).string());
    }
    if (!o.store.empty()) KeyValueStore::setPath(o.store);
    if (o.seed) seedRandom(*o.seed);
    if (o.now) Clock::fix(*o.now);
    std::string error;
    if (!applySets(o, mSchema, error)) {
        std::fprintf(stderr, "%s: %s\n", gameInfo().name.c_str(), error.c_str());
        return 2;
    }

    SessionRecorder recorder;
    if (!o.record.empty() && !recorder.start(o, error)) {
        std::fprintf(stderr, "%s: %s\n", gameInfo().name.c_str(), error.c_str());
        return 2;
    }

    FrameTimeLog frameTimes;
    if (!o.frameTimes.empty() && !frameTimes.open(o.frameTimes, error)) {
        std::fprintf(stderr, "%s: %s\n", gameInfo().name.c_str(), error.c_str());
        return 2;
    }

    initGLContextAttrs();
    const GameInfo& game = gameInfo();
    const int width = static_cast<int>(game.designSize.width),
              height = static_cast<int>(game.designSize.height);
    if (!backend || !backend->open(game.title, width, height, error)) {
        std::fprintf(stderr, "%s: cannot open the window: %s (try --headless)\n", game.name.c_str(),
                     error.c_str());
        return 1;
    }
    startMusicPlayer(o.headless || o.mute);
    setMusicVolume(settings.musicVolume);

    Director& director = Director::getInstance();
    director.setPlatformFrameSize(game.designSize);
    if (int w = 0, h = 0; backend->frameSize(w, h)) director.setPlatformFrameSize({float(w), float(h)});
    if (!applicationDidFinishLaunching()) return 1;
    if (director.getView()) director.getView()->setOverscanPercent(float(settings.overscan));

    // Without --frames a headless run ends after the last frame the options name; a window runs until closed.
    uint64_t lastFrame = o.frames.value_or(0);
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
    std::vector<ScriptedKey> sortedKeys;
    const std::vector<ScriptedKey>* keys = &o.keys;
    auto byFrame = [](const ScriptedKey& x, const ScriptedKey& y) { return x.frame < y.frame; };
    if (!std::is_sorted(o.keys.begin(), o.keys.end(), byFrame)) {
        sortedKeys = o.keys;
        std::stable_sort(sortedKeys.begin(), sortedKeys.end(), byFrame);
        keys = &sortedKeys;
    }
    size_t nextKey = 0;

    int status = 0;
    uint64_t tick = 0;
    double step = director.getAnimationInterval() > 0 ? director.getAnimationInterval() : 1.0 / 60.0;
    double last = backend->seconds(), owed = 0;
    std::vector<PlatformEvent> events;
    bool quit = false;
    while (!quit && !director.isEnded() && (lastFrame == 0 || tick < lastFrame)) {
        events.clear();
        backend->pollEvents(events);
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
                applicationDidEnterBackground();
                break;
            case PlatformEvent::Kind::Foreground:
                applicationWillEnterForeground();
                break;
            case PlatformEvent::Kind::Resized:
                if (director.getView()) director.getView()->setFrameSize(float(e.width), float(e.height));
                break;
            }
        }
        if (quit) break;

        int steps = 1;
        if (backend->realtime()) {
            double now = backend->seconds();
            // A stopped loop owes nothing: no missed time is caught up on resume.
            owed = director.isAnimating() ? owed + (now - last) : 0;
            last = now;
            // A hair of slack keeps rounding from leaving a step owed forever.
            steps = static_cast<int>((owed + 1e-9) / step);
            owed = std::max(0.0, owed - steps * step);
            if (steps > 5) steps = 5; // falling behind: drop time rather than spiral
            if (steps == 0) {
                // Ahead of game time: a display-paced present waits for the next refresh by itself (a
                // faster display shows a frame twice); otherwise, or when it did not wait, sleep.
                if (backend->vsync()) {
                    backend->present();
                    if (backend->seconds() - now > 0.001) continue;
                }
                backend->idle(step - owed);
                continue;
            }
        }
        if (!director.isAnimating()) {
            if (backend->realtime())
                backend->idle(0.05);
            else
                break; // nothing would ever wake a stopped headless loop
            continue;
        }
        const double workStart = frameTimes.isOpen() ? FrameTimeLog::now() : 0;
        for (int s = 0; s < steps && !director.isEnded() && (lastFrame == 0 || tick < lastFrame); ++s) {
            ++tick;
            for (; nextKey < keys->size() && (*keys)[nextKey].frame <= tick; ++nextKey) {
                const ScriptedKey& k = (*keys)[nextKey];
                if (k.frame != tick) continue; // a frame before the first one the loop ran
                if (k.kind != ScriptedKey::Kind::Release) {
                    director.queueKey(k.code, true);
                    recorder.key(tick, k.code, true);
                }
                if (k.kind != ScriptedKey::Kind::Press) {
                    director.queueKey(k.code, false);
                    recorder.key(tick, k.code, false);
                }
            }
            director.mainLoopStep();
            finishMusicOpening(false);
            for (auto& [frame, file] : o.dumps)
                if (frame == tick && !writeDump(tick, file, error)) {
                    std::fprintf(stderr, "%s: %s\n", gameInfo().name.c_str(), error.c_str());
                    status = 1;
                }
            for (auto& [frame, file] : o.screenshots) {
                if (frame != tick) continue;
                Image img;
                if (!backend->capture(img, error) || !writePng(img, file, error)) {
                    std::fprintf(stderr, "%s: screenshot %s: %s\n", game.name.c_str(), file.c_str(),
                                 error.c_str());
                    status = 1;
                }
            }
        }
        backend->present();
        if (frameTimes.isOpen())
            frameTimes.record(
                tick, workStart, FrameTimeLog::now(), director.takesKeys(),
                RenderServices::get().renderer ? RenderServices::get().renderer->endFrameSeconds() : 0);
    }
    keepLibrariesLoadedForLeakReports();
    return status;
}

} // namespace mf
