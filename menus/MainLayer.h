// The main menu: start, help and exit in one slot between two pulsing arrows.
#pragma once
#include "app/RemoteKeys.h"

class MainLayer : public RemoteScreen {
  public:
    static mf::Ref<MainLayer> create();
    bool init() override;
    const char* className() const override { return "MainLayer"; }
    std::string_view openBox() const override;

    void setBtnText();
    void removeZQ(float dt);
    void setArrowScale(float dt);
    void createHelpBg();
    void clickLeft() override;
    void clickRight() override;
    void clickEnter() override;
    void clickBack() override;
    void dumpFields(nlohmann::json& fields) const override;

  private:
    void openExitBox();
    mf::Size mVisibleSize;
    // Runs from 0 to 2 and wraps at both ends; it picks both the slot's texture and Enter's
    // action.
    int mSelectBtnIndex = 0;
};
