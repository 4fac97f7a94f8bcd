// The screen a second copy of the game shows instead of its menus: another game holds the store, so
// this one says so in a box of the game's own and ends on OK or Back, having touched nothing.
#pragma once
#include "engine/core/Layer.h"

class StoreInUseLayer : public mf::Layer {
  public:
    static mf::Ref<StoreInUseLayer> create();
    bool init() override;
    const char* className() const override { return "StoreInUseLayer"; }
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) override;

    void clickUp() {}
    void clickDown() {}
    void clickLeft() {}
    void clickRight() {}
    void clickEnter();
    void clickBack();
};
