// The tank factory: the six tanks with their damage, speed and level; unlocks and upgrades for diamonds.
#pragma once
#include "app/RemoteKeys.h"

#include <array>

class FactoryLayer : public RemoteScreen {
  public:
    static constexpr int kTankCount = 6;
    // Tank items count from 0, so six tanks take 0 to 5 and this is the next index. Arrays that
    // also cover it need kTankCount + 1 = 7 entries.
    static constexpr int kStartItem = 6;

    FactoryLayer();
    bool init() override;
    const char* className() const override { return "FactoryLayer"; }
    bool takesKeys() const override;
    std::string_view openBox() const override;

    void clickUp() override;
    void clickDown() override;
    void clickLeft() override;
    void clickRight() override;
    void clickEnter() override;
    void clickBack() override;
    void setSelectTank();
    void setSelectCaseScale(float dt);
    void updateTankLevel(int type);
    void clearTankLevel();
    void updateTankState();
    void createUpLevelBox();
    void setUpLevelBoxCaseIndex();
    void createMaxLevelTip();
    void paySuccess();
    void dumpFields(nlohmann::json& fields) const override;

    // Set while an unlock or upgrade is being applied; key releases are dropped meanwhile.
    bool mPayLock = false;

  private:
    void moveSelection(const std::array<int, kTankCount + 1>& next);
    void flipBoxButton(mf::Node* box);
    void unlock();
    void upgrade();
    // A confirmed purchase's goods: the payment lock, then paySuccess().
    void paid();

    mf::Size mVisibleSize;
    mf::Vec2 mVisibleOrigin;
    int mSelectIndex = 0;
    int mUpLevelBoxIndex = 0;
    int mPayType = 0;
    std::array<mf::Vec2, kTankCount> mUpTipPositions;
    std::array<mf::Vec2, kTankCount> mUnlockTipPositions;
    // Three positions for each tank, 18 in all, where the tip and tank arrays hold one for each.
    std::array<mf::Vec2, kTankCount * 3> mLabelPositions;
    std::array<mf::Vec2, kTankCount + 1> mCasePositions;
    std::array<mf::Vec2, kTankCount> mTankPositions;
};
