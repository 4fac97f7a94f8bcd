// The pass selection: pages of six pass tiles with locks and stars, and the map arrow on the chosen pass.
#pragma once
#include "app/RemoteKeys.h"

#include <array>

// Keeps the selection in three integers that start at zero and answers Left, Right, Enter and
// Back; Up and Down are not overridden here. Four pages of six give 24 places, but
// mPassMapPositions holds 20 entries, so an index into it must stay below 20: three full pages and
// two tiles.
class PassLayer : public RemoteScreen {
  public:
    static constexpr int kTilesPerPage = 6;
    static constexpr int kPageCount = 4;

    PassLayer();
    bool init() override;
    const char* className() const override { return "PassLayer"; }
    std::string_view openBox() const override;

    void createPass();
    void clearPass();
    void setMapArrow();
    void setSelectCase();
    void setSelectCaseScale(float dt);
    void enterRecommendLayer(int pass);
    void createEnterFailedTip();
    void enterFailedTipAction();
    void clickLeft() override;
    void clickRight() override;
    void clickEnter() override;
    void clickBack() override;
    void dumpFields(nlohmann::json& fields) const override;

  private:
    int selectedPass() const;
    int tilesOnPage() const;

    mf::Size mVisibleSize;
    int mPassPage = 0;
    int mPassLevel = 0;
    int mSelectPassIndex = 0;
    std::array<mf::Vec2, 20> mPassMapPositions;
    std::array<mf::Vec2, kTilesPerPage> mPassCasePositions;
};
