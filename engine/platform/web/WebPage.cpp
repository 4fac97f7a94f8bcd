// The functions the page's script calls: every key event (SDL's own keyboard handling is bypassed,
// since television browsers send no DOM "code" for their remote's keys), the page's visibility, and a
// little of the game's state for the page and its tests. Their names are the engine's: the page of any
// game on this engine calls the same ones.
#include "engine/platform/web/WebPage.h"

#include "engine/core/Director.h"
#include "engine/core/EngineState.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Language.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstring>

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

// The class of the first node that takes keys, depth first, in a dump of the tree.
const nlohmann::json* keyTaker(const nlohmann::json& node) {
    if (node.value("keyboard", false)) return &node;
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (auto& child : *it)
            if (const nlohmann::json* found = keyTaker(child)) return found;
    return nullptr;
}

} // namespace

KeyCode browserKey(const char* name, int code) {
    for (const BrowserKey& k : kBrowserKeys)
        if (name && *name && k.name && std::strcmp(k.name, name) == 0) return k.key;
    for (const BrowserKey& k : kBrowserKeys)
        if (code != 0 && k.code == code) return k.key;
    return KeyCode::None;
}

WebPage& webPage() {
    return EngineState::held<WebPage>([] { return std::make_unique<WebPage>(); });
}

} // namespace mf

// Whether the table knows the key: the page keeps the browser from acting on such a key (a Back never
// leaves the page), also before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE int engine_key_known(const char* name, int code) {
    return mf::browserKey(name, code) != mf::KeyCode::None ? 1 : 0;
}

// Called by the page for each key event once the game runs; true when the game has a meaning for it.
extern "C" EMSCRIPTEN_KEEPALIVE int engine_key(const char* name, int code, int pressed) {
    mf::KeyCode key = mf::browserKey(name, code);
    if (key == mf::KeyCode::None) return 0;
    mf::webPage().events.push_back({mf::PlatformEvent::Kind::Key, key, pressed != 0});
    return 1;
}

// Called by the page when it is hidden or shown again (another tab, the television's home screen).
extern "C" EMSCRIPTEN_KEEPALIVE void engine_visible(int visible) {
    mf::webPage().events.push_back(
        {visible ? mf::PlatformEvent::Kind::Foreground : mf::PlatformEvent::Kind::Background});
}

// Whether a screen takes keys now (the page's tests wait for it, as the frame-times log tells it).
extern "C" EMSCRIPTEN_KEEPALIVE int engine_takes_keys() {
    return mf::Director::getInstance().takesKeys() ? 1 : 0;
}

// The screen that takes keys now: the class of its layer, else the running scene's ("" before one).
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_screen() {
    std::string& name = mf::webPage().screen;
    name.clear();
    if (mf::Scene* scene = mf::Director::getInstance().getRunningScene()) {
        const nlohmann::json tree = scene->dump();
        const nlohmann::json* taker = mf::keyTaker(tree);
        name = (taker ? *taker : tree).value("class", "");
    }
    return name.c_str();
}

// The store's values as JSON (valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_store() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : mf::KeyValueStore::getInstance().all())
        j[key] = v.type == mf::StoreType::Bool ? nlohmann::json(v.value != 0) : nlohmann::json(v.value);
    std::string& text = mf::webPage().store;
    text = j.dump();
    return text.c_str();
}

// Whether the store keeps its progress (false when it plays from memory: the page could not keep it).
extern "C" EMSCRIPTEN_KEEPALIVE int engine_store_kept() {
    return mf::KeyValueStore::getInstance().isVolatile() ? 0 : 1;
}

// Called by the page when the browser's lasting storage refused the copy of a commit: the game keeps
// its progress in memory from now on and says so at its next screen, as for a file that refuses.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_store_lost(const char* why) {
    mf::KeyValueStore::getInstance().lastingCopyFailed(std::string("the browser did not keep it: ") + why);
}

// The language the game speaks (the page's words follow it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_language() {
    return mf::language().c_str();
}

// The whole scene as a dump's "scene" (valid until the next call; for the page's tests).
extern "C" EMSCRIPTEN_KEEPALIVE const char* engine_scene() {
    std::string& text = mf::webPage().scene;
    mf::Scene* scene = mf::Director::getInstance().getRunningScene();
    text = scene ? scene->dump().dump() : "null";
    return text.c_str();
}
