// The battle: map, HUD, holes, defenders, tank slots, every list of live objects, the battle clock,
// waves, and the input dispatch (in panels/GameLayerInput.cpp).
#pragma once
#include "engine/core/Layer.h"

#include <array>
#include <utility>
#include <vector>

class Monster;
class Person;

class GameLayer : public mf::Layer {
  public:
    GameLayer();
    ~GameLayer() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    void onKeyPressed(mf::KeyCode code, mf::KeyEvent* event) override;
    void onKeyReleased(mf::KeyCode code, mf::KeyEvent* event) override;
    const char* className() const override { return "GameLayer"; }

    // --- set-up and map ---
    void createMapSprite();
    void holeAction(float dt);
    void pauseGame();
    void resumeGame();

    // --- battle clock and end of pass ---
    void myUpdate(float dt);
    void victory();

    // --- waves and spawning ---
    void getMaxMonsterAmount();
    void sortMonster();
    int getMonsterFloor();
    void createMonster(float dt);

    // --- per-frame battle steps ---
    void updateHeroBlood();
    void updateMonster();
    void personAttackedCheck();
    void createTankBullet(int type);
    void monsterAttackedCheck();
    // The common target: the monster nearest to the defender of its own floor.
    Monster* getTempAttackedMonster();
    // Pays the reward, explodes, flies a diamond to the counter and removes the monster.
    void killMonster(Monster* monster);
    void monsterDiedAction(Monster* monster);
    void addDiamondTip(Monster* monster);
    void clearPersonWord(float dt);

    // --- input and panels ---
    void clickUp();
    void clickDown();
    void clickLeft();
    void clickRight();
    void clickEnter();
    void clickBack();
    enum class Direction { Up, Down, Left, Right };
    static int indexAfter(int index, Direction d);
    void directionClick(Direction d);
    void setSelectCase();
    void setSelectCaseScale(float dt);
    void selectCaseAction();
    void selectCaseActionFinish(mf::Node* sprite);
    void okTipMove();
    void okTipMoveFinish();
    void leaveToMenus();

    // --- tank build panel ---
    void createTankBox();
    void updateTankBox();
    void setCreateTankBoxCase();
    int getReadyBuildTankType() const;
    bool isTankBuilded(int type) const;
    void setCreateTankBoxCaseIndex(int base);
    void setAfterCreateTankCaseIndex();

    // --- offers: gift, unlock, revive ---
    // Charges the price and shows the new amount, or shows tip 5 and charges nothing.
    bool payDiamonds(int price);
    void takeDiamondGift();
    void unlockReadyTank();
    void buyRevive();
    void giveUp();
    void paySuccess();
    void clickRevive();

    void dumpFields(nlohmann::json& fields) const override;

    // Read by tests and the other battle code.
    const std::vector<mf::Ref<Monster>>& monsters() const { return mMonsters; }

    // Fields, in declaration order, with their start values.
    bool mPayLock = false;
    mf::Size mVisibleSize{1280, 720};
    mf::Vec2 mVisibleOrigin;
    int mConverHoleFrame[2] = {0, 0};
    int mCreateHoleFrame[3] = {0, 0, 0};
    std::array<mf::Vec2, 12> mCasePositions;
    bool mSlotBuilt[6] = {false, false, false, false, false, false};
    int mSlotTankType[6] = {0, 0, 0, 0, 0, 0};
    bool mTankTypeBuilt[6] = {false, false, false, false, false, false};
    std::array<mf::Vec2, 3> mTankBoxPositions;
    int mTankSpeedList[6] = {0, 0, 0, 0, 0, 0};
    bool mGameRunning = false;
    int mCutDownNum = 3;
    int mNowWellen = 1;
    int mMaxMonsterAmount = 0;
    bool mRandomProduct = false;
    int mProductMonsterAmount = 0;
    int mNowSelectPass = 1;
    int mSelectIndex = 0;
    int mTankBoxIndex = 0;
    std::vector<mf::Ref<Monster>> mMonsters;
    std::vector<mf::Ref<Person>> mPersons;
    std::vector<mf::Ref<mf::Node>> mBullets;
    std::vector<mf::Ref<mf::Node>> mRemoveBullets;
    std::vector<std::pair<int, int>> mPersonHits;
    std::vector<int> mTempMonsterTypeLists;
    bool mHaveBoss = false;
    Monster* mTargetMonster = nullptr; // always a member of mMonsters, or none
    bool mSkillLanding = false;
    int mSkillIndex = 0;
    int mPayType = 0;
    int mGameOverFocus = 0;
    bool mIsWin = false;
    int mExitFromGameOver = 0;
    bool mCaseMoveDone = true;
    bool mCreateTankDone = true;
    int mBurstCount = 0;
    bool mBurstRunning = false;

  private:
    void removeMonster(Monster* monster);
};
