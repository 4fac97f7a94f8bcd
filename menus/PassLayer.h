// The pass selection: pages of six pass tiles with locks and stars, and the map arrow on the chosen pass.
#pragma once
#include "app/RemoteKeys.h"
#include "engine/core/Layer.h"

#include <array>

// Shows one page of passes at a time and moves a selection over it, turning the page at either
// end. Page and tile together give the pass number, which Enter checks against the reached level
// before going on; createPass and setSelectCase redraw after a change.
class PassLayer : public mf::Layer, public RemoteScreen {
  public:
    static constexpr int kTilesPerPage = 6;
    // Four pages of six have room for 24 passes; the last page may be partly filled.
    static constexpr int kPageCount = 4;

    PassLayer();
    bool init() override;
    const char* className() const override { return "PassLayer"; }
    void onKeyPressed(mf::KeyCode code, mf::KeyEvent* event) override;
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) override;
    std::string_view openBox() const override;

    void createPass();
    void clearPass();
    void setMapArrow();
    void setSelectCase();
    void setSelectCaseScale(float dt);
    void enterRecommendLayer(int pass);
    void createEnterFailedTip();
    void enterFailedTipAction();
    void clickUp();
    void clickDown();
    void clickLeft();
    void clickRight();
    void clickEnter();
    void clickBack();
    void dumpFields(nlohmann::json& fields) const override;

  private:
    int selectedPass() const;
    int tilesOnPage() const;

    mf::Size mVisibleSize;
    int mPassPage = 0;
    int mPassLevel = 0;
    // Tile on the current page, counted from 1 once init has run, so array lookups subtract 1.
    int mSelectPassIndex = 0;
    std::array<mf::Vec2, 20> mPassMapPositions;
    std::array<mf::Vec2, kTilesPerPage> mPassCasePositions;
};
