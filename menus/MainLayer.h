// The main menu: start, help and exit in one slot between two pulsing arrows.
#pragma once
#include "app/RemoteKeys.h"
#include "engine/core/Layer.h"

// Cycles one selection through three entries and runs the chosen one on Enter. An open help
// picture or exit box takes the keys first, and the keyboard is off until removeZQ has run.
class MainLayer : public mf::Layer, public RemoteScreen {
  public:
    static mf::Ref<MainLayer> create();
    bool init() override;
    const char* className() const override { return "MainLayer"; }
    void onKeyPressed(mf::KeyCode code, mf::KeyEvent* event) override;
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) override;
    std::string_view openBox() const override;

    void setBtnText();
    void removeZQ(float dt);
    void setArrowScale(float dt);
    void createHelpBg();
    void clickUp();
    void clickDown();
    void clickLeft();
    void clickRight();
    void clickEnter();
    void clickBack();
    void dumpFields(nlohmann::json& fields) const override;

  private:
    void openExitBox();
    mf::Size mVisibleSize;
    // Runs from 0 to 2 and wraps at both ends; it picks both the slot's texture and Enter's
    // action.
    int mSelectBtnIndex = 0;
};
