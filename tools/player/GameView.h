// What the game shows between two frames, read from the running scene's node tree and the screen
// classes' own fields: which screen is up, which box is open, label texts.
#pragma once
#include "engine/core/Layer.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

class GameLayer;

namespace whole {

enum class Screen { None, StartLoading, MainMenu, Factory, Pass, Recommend, BattleLoading, Battle };
const char* screenName(Screen s);

mf::Scene* runningScene();
// The screen layer of the running scene (the menu layer, or the battle layer), or nothing.
mf::Layer* screenLayer();
Screen currentScreen();
GameLayer* battleLayer();

// The name of the box, panel or overlay on top of the screen layer, as the screen tells it ("ExitBox",
// "CreateTankBox", "UnLockBox" over the panel, "GameOverBox", "HelpBg", ...), or an empty string.
std::string openBox();

// The text of a label child, or nothing when there is no such label.
std::optional<std::string> labelText(const mf::Node* parent, std::string_view name);
// The screen class's own fields, as the state dump writes them.
nlohmann::json fieldsOf(const mf::Node* node);
// An integer field of the screen class, or `def` when the class has no such field.
int intField(const mf::Node* node, const char* name, int def);

// Keys reach the game: a layer of the running scene has its keyboard on and the screen says no guard
// of its own is holding key releases back.
bool takesKeys();

// The screen and its open box, as one text ("battle/ExitBox"): Back changes it on every screen that
// takes keys.
std::string screenState();

} // namespace whole
