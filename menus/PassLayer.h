// The pass selection. For now a stand-in that enters the battle of the stored pass on OK.
#pragma once
#include "engine/core/Layer.h"

class PassLayer : public mf::Layer {
  public:
    bool init() override;
    const char* className() const override { return "PassLayer"; }
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) override;
    void clickUp() {}
    void clickDown() {}
    void clickLeft() {}
    void clickRight() {}
    void clickEnter();
    void clickBack();
};
