// The game's side of the page: the page hands every key event here (SDL's own keyboard handling is
// bypassed, since television browsers send no DOM "code" for their remote's keys) and the SDL backend
// takes them with its other events; the page and its tests read a little of the game's state.
#include "engine/platform/web/WebPage.h"

#include "engine/core/Director.h"
#include "engine/io/KeyValueStore.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace mf {

namespace {

// The one table from the browser's keys to the engine's: by the event's key name where browsers give
// one, else by its legacy key code (what the television platforms document for their remotes).
struct BrowserKey {
    const char* name;
    int code;
    KeyCode key;
};
constexpr BrowserKey kBrowserKeys[] = {
    {"ArrowLeft", 37, KeyCode::LeftArrow},
    {"ArrowRight", 39, KeyCode::RightArrow},
    {"ArrowUp", 38, KeyCode::UpArrow},
    {"ArrowDown", 40, KeyCode::DownArrow},
    {"Enter", 13, KeyCode::Enter},
    {"Escape", 27, KeyCode::Back},
    {"Backspace", 8, KeyCode::Back},
    {"GoBack", 0, KeyCode::Back},
    {"BrowserBack", 166, KeyCode::Back},
    {nullptr, 461, KeyCode::Back},   // one television platform's remote Back
    {nullptr, 10009, KeyCode::Back}, // the other's
    {"ContextMenu", 93, KeyCode::Menu},
    {"MediaPlayPause", 179, KeyCode::Play},
    {"0", 48, KeyCode::Digit0},
    {"1", 49, KeyCode::Digit1},
    {"2", 50, KeyCode::Digit2},
    {"3", 51, KeyCode::Digit3},
    {"4", 52, KeyCode::Digit4},
    {"5", 53, KeyCode::Digit5},
    {"6", 54, KeyCode::Digit6},
    {"7", 55, KeyCode::Digit7},
    {"8", 56, KeyCode::Digit8},
    {"9", 57, KeyCode::Digit9},
};

std::vector<PlatformEvent>& queued() {
    static std::vector<PlatformEvent> events;
    return events;
}

} // namespace

KeyCode browserKey(const char* name, int code) {
    for (const BrowserKey& k : kBrowserKeys)
        if (name && *name && k.name && std::strcmp(k.name, name) == 0) return k.key;
    for (const BrowserKey& k : kBrowserKeys)
        if (code != 0 && k.code == code) return k.key;
    return KeyCode::None;
}

void takeBrowserEvents(std::vector<PlatformEvent>& out) {
    auto& q = queued();
    out.insert(out.end(), q.begin(), q.end());
    q.clear();
}

void queueBrowserEvent(const PlatformEvent& e) {
    queued().push_back(e);
}

} // namespace mf

// Called by the page for each key event; true when the game has a meaning for the key (the page then
// keeps the browser from acting on it).
extern "C" EMSCRIPTEN_KEEPALIVE int moatfall_key(const char* name, int code, int pressed) {
    mf::KeyCode key = mf::browserKey(name, code);
    if (key == mf::KeyCode::None) return 0;
    mf::queueBrowserEvent({mf::PlatformEvent::Kind::Key, key, pressed != 0});
    return 1;
}

// Called by the page when it is hidden or shown again (another tab, the television's home screen).
extern "C" EMSCRIPTEN_KEEPALIVE void moatfall_visible(int visible) {
    mf::queueBrowserEvent(
        {visible ? mf::PlatformEvent::Kind::Foreground : mf::PlatformEvent::Kind::Background});
}

// Whether a screen takes keys now (the page's tests wait for it, as the frame-times log tells it).
extern "C" EMSCRIPTEN_KEEPALIVE int moatfall_takes_keys() {
    return mf::Director::getInstance().takesKeys() ? 1 : 0;
}

namespace {
// The class of the first node that takes keys, depth first, in a dump of the tree.
const nlohmann::json* keyTaker(const nlohmann::json& node) {
    if (node.value("keyboard", false)) return &node;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (auto& child : *it)
            if (const nlohmann::json* found = keyTaker(child)) return found;
    return nullptr;
}
} // namespace

// The screen that takes keys now: the class of its layer, else the running scene's ("" before one).
extern "C" EMSCRIPTEN_KEEPALIVE const char* moatfall_screen() {
    static std::string name;
    mf::Scene* scene = mf::Director::getInstance().getRunningScene();
    if (!scene) return "";
    const nlohmann::json tree = scene->dump();
    const nlohmann::json* taker = keyTaker(tree);
    name = (taker ? *taker : tree).value("class", "");
    return name.c_str();
}

// The store's values as JSON (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* moatfall_store() {
    static std::string text;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : mf::KeyValueStore::getInstance().all())
        j[key] = v.type == mf::StoreType::Bool ? nlohmann::json(v.value != 0) : nlohmann::json(v.value);
    text = j.dump();
    return text.c_str();
}

// This C library declares the processor-affinity calls but has neither: a page cannot tell, so it says
// so, and the callers fall back to the processor count.
extern "C" int sched_getaffinity(pid_t, size_t, cpu_set_t*) {
    errno = ENOSYS;
    return -1;
}
extern "C" int __sched_cpucount(size_t, const cpu_set_t*) {
    return 1;
}

// Whether the store keeps its progress (false when it plays from memory: the page could not keep it).
extern "C" EMSCRIPTEN_KEEPALIVE int moatfall_store_kept() {
    return mf::KeyValueStore::getInstance().isVolatile() ? 0 : 1;
}
