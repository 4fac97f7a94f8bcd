// The recommend screen: two skill props for sale before a battle, and the way into it.
#pragma once
#include "app/RemoteKeys.h"

#include <array>

// Runs a three-item menu: arrows move mRecommendIndex and its marker, Enter on an offer opens the
// purchase box, and that box then takes the keys until it closes. A purchase ends in paySuccess(),
// which works on mBuyPropIndex.
class RecommendLayer : public RemoteScreen {
  public:
    static constexpr int kStartItem = 2;
    static constexpr int kUsesPerPurchase = 3;

    static mf::Ref<RecommendLayer> create();
    bool init() override;
    const char* className() const override { return "RecommendLayer"; }
    std::string_view openBox() const override;

    void setSelectPosition();
    void paySuccess();
    void clickUp() override;
    void clickDown() override;
    void clickLeft() override;
    void clickRight() override;
    void clickEnter() override;
    void clickBack() override;
    void dumpFields(nlohmann::json& fields) const override;

  private:
    void select(int item);
    void flipBoxButton();
    void buy();

    mf::Size mVisibleSize;
    int mRecommendIndex = 0;
    int mBuyPropIndex = 0;
    // Indexed by item: offers 0 and 1, then kStartItem.
    std::array<mf::Vec2, 3> mRecommendPositions = {{{517, 270}, {795, 270}, {660, 115}}};
};
