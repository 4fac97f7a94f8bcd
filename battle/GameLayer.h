// The battle: map, HUD, holes, defenders, tank slots, every list of live objects, the battle clock,
// waves, and the input dispatch (in panels/GameLayerInput.cpp).
#pragma once
#include "app/RemoteKeys.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class Bullet;
class Monster;
namespace mf {
class ProgressTimer;
class Sprite;
} // namespace mf
class Person;
class Tank;

class GameLayer : public RemoteScreen {
  public:
    GameLayer();
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    bool takesKeys() const override;
    std::string_view openBox() const override;
    const char* className() const override { return "GameLayer"; }

    // --- set-up and map ---
    void createMapSprite();
    // The map picture of a pass.
    static std::string mapPicture(int pass);
    // Asks for every picture and bitmap font the layer shows when it is built, so they decode and
    // upload while the loading screen is up and the frame that builds the layer waits for none.
    static void loadPicturesAhead(int pass);
    // The same for the tank build panel, which opens on the first OK of a fight.
    static void loadTankBoxPicturesAhead();
    // The fight's animated node files (monsters, their explosions, tanks, skill effects) and the sound
    // effects it plays over and over, read while the loading screen is up instead of at their first use:
    // one part of them for each part from 0 on (nothing for a part past the last).
    static void loadFightFilesAhead(int part);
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

    // --- tanks, bullets and targeting ---
    // Builds the tank of the selected build-panel case on the selected slot, closes the panel and
    // resumes the battle; with too few diamonds shows the not-enough-diamonds tip and changes nothing.
    void createTank();
    // One frame of the firing cadence of the tank of that type.
    void createTankBullet(int type);
    // One tick of the type-5 burst.
    void continuityShot(float dt);
    // The common target: the monster nearest to the defender of its own floor. Needs a monster.
    Monster* getTempAttackedMonster();

    // --- hits, deaths and diamonds ---
    void monsterAttackedCheck();
    // Pays the reward, explodes, flies a diamond to the counter and removes the monster.
    void killMonster(Monster* monster);
    void monsterDiedAction(Monster* monster);
    void addDiamondTip(Monster* monster);
    void removeDiamondTip(mf::Node* sprite);

    // --- monster attacks and defenders ---
    void updateHeroBlood();
    void updateMonster();
    void monsterAttack(Monster* monster, int defender);
    void rangeAttack(Monster* monster, int defender, int type);
    void addMonsterBullet(mf::Node* ray, int defender, int damage, int explodes);
    void personAttackedCheck();
    void updatePersonWord();
    // Adds defender k's speech bubble and line where they are missing.
    void addPersonWord(int k);
    void clearPersonWord(float dt);

    // --- skills ---
    // Uses skill k as the battle input asks (OK on a slot with a tank, or on a skill button): ignored
    // while a skill runs; the build-first tip without its tank; one prop, else 30 diamonds, else
    // the not-enough-diamonds tip.
    void requestTankSkill(int skill);
    void useTankSkill(int skill);
    void useTankSkillFinish(float dt);
    // The used skill takes effect, at the start of the hit check after its 1-s effect.
    void landTankSkill();

    // --- input and panels ---
    void clickUp() override;
    void clickDown() override;
    void clickLeft() override;
    void clickRight() override;
    void clickEnter() override;
    void clickBack() override;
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
    // Ends the battle with the victory (true) or defeat box; a box already drawn over it keeps the
    // keys and its own focus.
    void openGameOverBox(bool win);
    // After a box over the game-over box closed: the game-over box takes the keys again with the
    // focus it shows. False when there is no game-over box.
    bool focusGameOverBox();

    // --- the boxes and tips the battle's own steps open (panels/GameLayerBoxes.cpp) ---
    // The build-that-tank-first tip for a tank type.
    void showBuildFirstTip(int type);
    // The last-wave banner.
    void showLastWaveBanner();
    // All eggs of the victory box unopened again.
    void resetEggs();

    // --- tank build panel ---
    void createTankBox();
    void updateTankBox();
    void setCreateTankBoxCase();
    int getReadyBuildTankType() const;
    bool isTankBuilded(int type) const;
    void setCreateTankBoxCaseIndex(int base);
    void setAfterCreateTankCaseIndex();

    // --- offers: gift, unlock, revive ---
    void takeDiamondGift();
    void unlockReadyTank();
    void buyRevive();
    void giveUp();
    void paySuccess();
    void clickRevive();
    // A confirmed purchase's goods: the payment lock, then paySuccess().
    void paid();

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
    std::vector<mf::Ref<Bullet>> mBullets;
    std::vector<mf::Ref<mf::Node>> mRemoveBullets;
    std::vector<std::pair<int, int>> mPersonHits;
    std::vector<int> mTempMonsterTypeLists;
    bool mHaveBoss = false;
    Monster* mTargetMonster = nullptr; // always a member of mMonsters, or none
    bool mSkillLanding = false;
    int mSkillIndex = 0;
    int mPayType = 0;
    // The game-over box's focus row, named by the game's design: 1 (the buttons) whenever the box
    // opens; no key moves it to the egg row (0), so nothing reads it but the dump.
    int mGameOverFocus = 0;
    bool mIsWin = false;
    int mExitFromGameOver = 0;
    bool mCaseMoveDone = true;
    bool mCreateTankDone = true;
    int mBurstCount = 0;
    bool mBurstRunning = false;

  private:
    void removeMonster(Monster* monster);
    // Whether the defender of that index stands on the layer (its node "Person-%d" is a child).
    bool defenderStands(int index) const;
    bool allDefendersDead() const;
    void addBullet(int type, mf::Vec2 tankPosition);
    void setDiamondLabel(int amount);
    // The wave counter's text, "wave/waves".
    std::string wellenText() const;
    // The battle's purchase (panels/GameLayerOffers.cpp): charges `price` diamonds, refreshes the
    // counter and applies `goods`, in one transaction; with too few shows the not-enough-diamonds tip
    // and charges nothing.
    bool spendDiamonds(
        int price, const std::function<void()>& goods = [] {});
    // Plays the explosion file's "D1" once at `at`, above the monsters, and takes it away at its end.
    void playExplosion(const char* file, mf::Vec2 at);

    // The node if it is still a child of this layer: "the child of that name exists" without a search.
    template <class T> T* visibleChild(const mf::Ref<T>& node) const {
        return node && node->getParent() == this ? node.get() : nullptr;
    }

    // Nodes the per-frame steps and the hole animation use, kept so that they search no children by name.
    mf::Ref<Tank> mTankNodes[6];
    mf::Ref<mf::ProgressTimer> mHeroBloodNode;
    mf::Ref<mf::Sprite> mConverHoleNodes[2];
    mf::Ref<mf::Sprite> mCreateHoleNodes[3];
    // The hit check's lists of one frame, kept empty between frames so that a frame allocates nothing.
    std::vector<mf::Ref<Bullet>> mFlyingBullets, mKeptBullets;
    std::vector<std::pair<int, int>> mHitsApplied;
};
