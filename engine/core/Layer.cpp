// Layers with a keyboard switch, and scenes.
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

#include <nlohmann/json.hpp>

namespace mf {

Ref<Layer> Layer::create() {
    return createWithInit<Layer>();
}

Layer::~Layer() {
    // The Director's keyboard list holds plain pointers, so a layer still registered must leave it
    // before its memory goes.
    if (mKeyboardEnabled) Director::getInstance().unregisterKeyboard(this);
}

bool Layer::init() {
    // A layer covers the whole design area.
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    // A repeated value changes nothing, which keeps the flag in step with the Director's list.
    if (enabled == mKeyboardEnabled) return;
    mKeyboardEnabled = enabled;
    if (enabled)
        Director::getInstance().registerKeyboard(this);
    else
        Director::getInstance().unregisterKeyboard(this);
}

void Layer::onKeyPressed(KeyCode, KeyEvent*) {}
void Layer::onKeyReleased(KeyCode, KeyEvent*) {}

void Layer::dumpProperties(nlohmann::json& out) const {
    out["keyboard"] = mKeyboardEnabled;
}

Ref<Scene> Scene::create() {
    return createWithInit<Scene>();
}

bool Scene::init() {
    // The size is read once here; a design resolution set later does not resize an existing scene.
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

} // namespace mf
