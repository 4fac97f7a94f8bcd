// The screen a second copy of the game shows instead of its menus: another game holds the store, so
// this one says so in a box of the game's own and ends on OK or Back, having touched nothing.
#pragma once
#include "app/RemoteKeys.h"

class StoreInUseLayer : public RemoteScreen {
  public:
    static mf::Ref<StoreInUseLayer> create();
    bool init() override;
    const char* className() const override { return "StoreInUseLayer"; }
    std::string_view openBox() const override { return {}; } // the screen is the box

    void clickEnter() override;
    void clickBack() override;
};
