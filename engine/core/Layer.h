// Layer (a node that can take key input) and Scene (the root that the Director runs).
#pragma once
#include "engine/core/KeyCode.h"
#include "engine/core/Node.h"

namespace mf {

struct KeyEvent {
    KeyCode code = KeyCode::None;
    bool pressed = false;
};

class Layer : public Node {
  public:
    static Ref<Layer> create();
    ~Layer() override;
    bool init() override;
    const char* className() const override { return "Layer"; }

    // Key input reaches the layer only while this is on and the layer is in the running scene.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return mKeyboardEnabled; }
    virtual void onKeyPressed(KeyCode code, KeyEvent* event);
    virtual void onKeyReleased(KeyCode code, KeyEvent* event);

    void dumpProperties(nlohmann::json& out) const override;

  private:
    bool mKeyboardEnabled = false;
};

class Scene : public Node {
  public:
    static Ref<Scene> create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

} // namespace mf
