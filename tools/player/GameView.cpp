// Reading the game's screens from its node tree.
#include "tools/player/GameView.h"

#include "app/RemoteKeys.h"
#include "battle/GameLayer.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"

namespace whole {

// Answers what the game is showing by looking it up afresh in the running scene's node tree;
// nothing is cached here, so an answer holds only until the game changes that tree. runningScene
// gives the root, screenLayer picks the layer that stands for the screen, and currentScreen,
// openBox and takesKeys build on those two. A missing scene or node is an ordinary result, told as
// null, None, an empty string, false or the caller's default. screenState joins screen and box
// into one text, so a change of either shows up in a plain string comparison.
const char* screenName(Screen s) {
    switch (s) {
    case Screen::None:
        return "none";
    case Screen::StartLoading:
        return "start-loading";
    case Screen::MainMenu:
        return "main-menu";
    case Screen::Factory:
        return "factory";
    case Screen::Pass:
        return "pass-selection";
    case Screen::Recommend:
        return "recommend";
    case Screen::BattleLoading:
        return "battle-loading";
    case Screen::Battle:
        return "battle";
    }
    return "?";
}

mf::Scene* runningScene() {
    return mf::Director::getInstance().getRunningScene();
}

mf::Layer* screenLayer() {
    mf::Scene* scene = runningScene();
    if (!scene) return nullptr;
    // The order decides when several of these layers exist at once: the first name found wins, so
    // a battle layer hides a menu layer.
    for (const char* name : {"GameLayer", "MainLayer", "FactoryLayer", "PassLayer", "RecommendLayer"})
        if (auto* layer = scene->getChildByName<mf::Layer>(name)) return layer;
    return nullptr;
}

GameLayer* battleLayer() {
    mf::Scene* scene = runningScene();
    return scene ? scene->getChildByName<GameLayer>("GameLayer") : nullptr;
}

Screen currentScreen() {
    mf::Scene* scene = runningScene();
    if (!scene) return Screen::None;
    std::string cls = scene->className();
    bool loading = scene->getChildByName("LoadLayer") != nullptr;
    // GameScene is judged before the loading flag, so a battle still being set up reads as
    // BattleLoading and not as StartLoading.
    if (cls == "GameScene")
        return scene->getChildByName("GameLayer") ? Screen::Battle : Screen::BattleLoading;
    if (loading) return Screen::StartLoading;
    mf::Layer* layer = screenLayer();
    if (!layer) return Screen::None;
    std::string name = layer->getName();
    if (name == "MainLayer") return Screen::MainMenu;
    if (name == "FactoryLayer") return Screen::Factory;
    if (name == "PassLayer") return Screen::Pass;
    if (name == "RecommendLayer") return Screen::Recommend;
    return Screen::None;
}

std::string openBox() {
    // The cast gives null both for no layer and for a layer that is no RemoteScreen; either way
    // the box name is empty.
    auto* screen = dynamic_cast<const RemoteScreen*>(screenLayer());
    return screen ? std::string(screen->openBox()) : std::string();
}

std::optional<std::string> labelText(const mf::Node* parent, std::string_view name) {
    if (!parent) return std::nullopt;
    auto* label = parent->getChildByName<mf::Label>(name);
    if (!label) return std::nullopt;
    return label->getString();
}

nlohmann::json fieldsOf(const mf::Node* node) {
    nlohmann::json fields = nlohmann::json::object();
    if (node) node->dumpFields(fields);
    return fields;
}

// Works on the dumped fields: true gives 1, 2.7 is cut to 2, and a string gives `def`. A null node
// dumps as an empty object, so it gives `def` too.
int intField(const mf::Node* node, const char* name, int def) {
    nlohmann::json f = fieldsOf(node);
    auto it = f.find(name);
    if (it == f.end()) return def;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_number()) return it->get<int>();
    return def;
}

bool takesKeys() {
    mf::Scene* scene = runningScene();
    if (!scene) return false;
    bool keyboard = false;
    for (auto& child : scene->getChildren())
        if (auto* layer = dynamic_cast<mf::Layer*>(child.get()); layer && layer->isKeyboardEnabled())
            keyboard = true;
    auto* screen = dynamic_cast<const RemoteScreen*>(screenLayer());
    // Without a RemoteScreen there is no guard to ask, so the keyboard flag alone decides.
    return keyboard && (!screen || screen->takesKeys());
}

std::string screenState() {
    return std::string(screenName(currentScreen())) + "/" + openBox();
}

} // namespace whole
