// The battle driven with the remote: free-play navigation, every box's keys, the input guards, the
// build panel's layout, the gift, unlock and revive, giving up and restarting.
#include "app/StartScene.h"
#include "battle/Person.h"
#include "battle/Tank.h"
#include "battle/TankSkill.h"
#include "data/Numbered.h"
#include "engine/audio/Music.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "tests/battle/BattleFixture.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using mf::KeyCode;

namespace {

// Indexed by tank type, 0 to 5. On the left side of the field the panel's case index equals the
// type, so the wrap test may index this table by case. On the right side the type is the case plus
// 3.
const char* const kNames[] = {"叉叉", "甲壳虫", "老土", "公爵", "闪灵", "朱迪"};
// Indexed by tank type: what unlocking costs, not what building costs. A tank is built for 30 once
// its type is unlocked, so the layout test never reads the entries of types 0 and 4, which it
// treats as unlocked.
const int kUnlockPrices[] = {200, 150, 100, 150, 150, 150};

// Adds battle-specific shortcuts to the Battle fixture. The tests send keys as the player would,
// but they also write the layer's public fields and the GameData singleton directly to reach a
// state quickly, so they depend on those field meanings as much as on the screen.
class BattleInput : public Battle {
  protected:
    // A running battle of pass 1 on slot 0, the teaching of later passes out of the way.
    void startBattle(int pass = 1) {
        // Has to precede start(), because the battle is built from the stored state. Level 2 keeps
        // the skill teaching from interrupting a test; playToTeachingMove sets level 1 to get it.
        // The selected pass is separate, so startBattle(5) still plays pass 5 with this level at
        // 2.
        GameData::getInstance()->setPassLevel(2);
        start(pass);
        runToBattleStart();
    }
    // The third defender falls to the defenders' own fight: one deadly hit on each.
    void defeat() {
        // The hits go straight into the layer's queue by defender index and are worked off in the
        // next step. 1000 is well above the 300 a revived defender has. The helper can be called
        // again after a revive: defenders 0 and 1 are gone by then, and the hit on index 2 alone
        // ends the battle.
        for (int d = 0; d < 3; ++d)
            layer()->mPersonHits.push_back({d, 1000});
        step();
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run after a failure here.
        ASSERT_TRUE(layer()->getChildByName("GameOverBox"));
        ASSERT_FALSE(layer()->mIsWin);
    }
    // The focus a box shows: its button pictures, or where its highlight stands.
    int drawnFocus(const char* boxName) const {
        // Returns 0 for the left button, 1 for the right one, and -1 when the box is not open or
        // has neither of the known focus marks. It reads what is drawn, so a test can compare it
        // with the index in MyBox and notice when the two disagree.
        mf::Node* box = layer()->getChildByName(boxName);
        if (!box) return -1;
        // The picture's number is the focus index, not an on/off flag: surebtn-0 is the confirm
        // button while it has the focus, and surebtn-1 is the same button while the focus is on
        // the right.
        if (auto* left = box->getChildByName<mf::Sprite>("LeftBtn"))
            return left->getPicture() == "box/surebtn-1.png" ? 1 : 0;
        // Boxes without a LeftBtn sprite show their focus with a highlight behind the buttons. It
        // stands at x 820 for the right button; any other x is read as the left one.
        if (mf::Node* bg = box->getChildByName("BtnBg")) return bg->getPositionX() == 820 ? 1 : 0;
        return -1;
    }
    // Pass 1 with the teaching still to come and a tank of type 0 built with the remote; waves 1 and 2
    // are cleared, and the fourth monster of wave 3 starts the teaching move.
    void playToTeachingMove() {
        // Does not go through startBattle, which would set level 2 and so skip the teaching this
        // helper waits for.
        GameData::getInstance()->setPassLevel(1);
        start(1);
        runToBattleStart();
        // The first OK opens the build panel on slot 0 with type 0 in focus, the second builds it.
        // The loop below relies on that tank being on the field.
        keys({KeyCode::Enter, KeyCode::Enter});
        ASSERT_TRUE(layer()->getChildByName("Tank-0"));
        // mCaseMoveDone turning false is the sign that the marker's move has begun. The limit of
        // 3600 frames, one minute at 60 frames a second, ends the loop if that never happens.
        for (int frames = 0; layer()->mCaseMoveDone && frames < 60 * 60; ++frames) {
            step();
            // Killing stops at wave 3, because that wave must bring out its fourth monster before
            // the move starts. Clearing it as well would take away the state the teaching tests
            // need.
            if (layer()->mNowWellen < 3) killAll();
        }
        // Tells the two ways out of the loop apart: the move started, or the frame limit ran out.
        ASSERT_FALSE(layer()->mCaseMoveDone);
    }
    // Looked up afresh on each call, so it is null whenever the panel is closed. Tests assert it
    // before they dereference it; panelText copes with null itself.
    mf::Node* panel() const { return layer()->getChildByName("CreateTankBox"); }
    std::string panelText(const std::string& name) const {
        auto* l = panel() ? panel()->getChildByName<mf::Label>(name) : nullptr;
        return l ? l->getString() : "<none>";
    }
    int diamonds() const { return GameData::getInstance()->getDiamondAmount(); }
};

// --- free play ---

TEST_F(BattleInput, FreePlayNavigationFollowsTheItemTable) {
    startBattle();
    // Indices 0 to 5 are build slots in two columns and three rows, 6 to 11 the skill buttons in
    // one row. Up and Down move by two among the slots (3 up gives 1, 3 down gives 5). Both 4 and
    // 5 go down to 6, and the buttons go up to 4. Left and Right move by one across the whole
    // range, so 5 and 6 are neighbours. Nothing wraps: the ends stay where they are.
    struct Case {
        int from;
        KeyCode key;
        int to;
    } cases[] = {
        {0, KeyCode::UpArrow, 0},    {1, KeyCode::DpadUp, 1},      {3, KeyCode::UpArrow, 1},
        {5, KeyCode::DpadUp, 3},     {6, KeyCode::UpArrow, 4},     {11, KeyCode::DpadUp, 4},
        {0, KeyCode::DownArrow, 2},  {3, KeyCode::DpadDown, 5},    {4, KeyCode::DownArrow, 6},
        {5, KeyCode::DpadDown, 6},   {8, KeyCode::DownArrow, 8},   {0, KeyCode::LeftArrow, 0},
        {1, KeyCode::DpadLeft, 0},   {6, KeyCode::LeftArrow, 5},   {11, KeyCode::DpadLeft, 10},
        {5, KeyCode::RightArrow, 6}, {10, KeyCode::DpadRight, 11}, {11, KeyCode::RightArrow, 11},
    };
    for (const Case& c : cases) {
        // Only the index is set; marker and hint are still those of the previous case until the
        // key makes the layer draw them again. That way the checks below test the redraw too, also
        // in rows where the index does not change.
        layer()->mSelectIndex = c.from;
        key(c.key);
        SCOPED_TRACE(std::to_string(c.from) + " key " + std::to_string(mf::keyCodeValue(c.key)));
        EXPECT_EQ(layer()->mSelectIndex, c.to);
        auto* marker = layer()->getChildByName<mf::Sprite>("SelectCase");
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->getPosition(), layer()->mCasePositions[static_cast<size_t>(c.to)]);
        EXPECT_EQ(marker->getPicture(),
                  c.to < 6 ? "gamelayer/selectcase-0.png" : "gamelayer/selectcase-1.png");
        // Empty slots carry the build hint at the marker; skill buttons carry no hint.
        auto* hint = layer()->getChildByName("OkBuild");
        EXPECT_EQ(hint != nullptr, c.to < 6);
        if (hint) {
            EXPECT_EQ(hint->getPosition(), marker->getPosition());
        }
        // No tank has been built in this test, so no slot can offer a skill yet.
        EXPECT_FALSE(layer()->getChildByName("OkSkill"));
        EXPECT_TRUE(layer()->mGameRunning) << "moving the marker never pauses";
    }
}

TEST_F(BattleInput, EveryDirectionKeyRestartsThePulseAlsoWhenTheMarkerStays) {
    startBattle();
    // The same node is watched across all three keys, so the layer has to move this marker rather
    // than replace it.
    auto* marker = layer()->getChildByName("SelectCase");
    // Keys that leave the index as it is (Up and Left on slot 0) and one that moves it.
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::DpadLeft, KeyCode::RightArrow}) {
        SCOPED_TRACE(mf::keyCodeValue(k));
        while (marker->getScale() == 1.0f)
            step();
        // Leaves about 6 of the 12 high frames. Without a restart the scale would fall back to 1.0
        // well inside the 11 steps that follow the key; with a restart it is still 1.1 after them
        // and drops on the next step.
        step(6); // half-way through the high phase
        key(k);
        step(11);
        EXPECT_FLOAT_EQ(marker->getScale(), 1.1f) << "the tick starts its 0.2 s again with the key";
        step(1);
        EXPECT_EQ(marker->getScale(), 1.0f);
        // The hint is drawn again for the item under the marker.
        EXPECT_TRUE(layer()->getChildByName("OkBuild"));
    }
}

// Each guard is tested alone: it is put in its blocking state, keys are sent, it is lifted again,
// and one more key must act. This covers both the answer of takesKeys and the actual handling of
// keys.
TEST_F(BattleInput, GuardsDropKeyReleasesOnlyWhileHeld) {
    startBattle();
    struct Case {
        const char* guard;
        bool GameLayer::*field;
        // The value of the field that blocks keys. The two Done flags block while false, since
        // something is still under way; mPayLock blocks while true.
        bool held;
    } cases[] = {{"mCaseMoveDone", &GameLayer::mCaseMoveDone, false},
                 {"mCreateTankDone", &GameLayer::mCreateTankDone, false},
                 {"mPayLock", &GameLayer::mPayLock, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guard);
        // The previous round ended with the marker on slot 1, so each round starts again from 0.
        layer()->mSelectIndex = 0;
        layer()->*c.field = c.held;
        EXPECT_FALSE(layer()->takesKeys());
        // Each of these would leave its own trace if it came through: Right moves the marker, Back
        // opens the exit box and OK opens the build panel.
        keys({KeyCode::RightArrow, KeyCode::Back, KeyCode::Enter});
        EXPECT_EQ(layer()->mSelectIndex, 0);
        EXPECT_FALSE(layer()->getChildByName("ExitBox"));
        EXPECT_FALSE(panel());
        layer()->*c.field = !c.held;
        EXPECT_TRUE(layer()->takesKeys());
        key(KeyCode::RightArrow); // the dropped keys were not queued up
        EXPECT_EQ(layer()->mSelectIndex, 1);
    }
}

TEST_F(BattleInput, TheOpenBoxIsTheOneOnTopThatTakesTheKeys) {
    startBattle();
    // The rows build on each other: each one starts from the screen the previous one left. An
    // empty key list only checks, or lets victory() act on its own.
    struct Step {
        const char* what;
        std::vector<KeyCode> keys;
        bool win; // the pass is won after the keys
        const char* open;
    } steps[] = {
        {"free play", {}, false, ""},
        {"the build panel", {KeyCode::Enter}, false, "CreateTankBox"},
        {"the unlock box over the panel", {KeyCode::RightArrow, KeyCode::Enter}, false, "UnLockBox"},
        {"the unlock box declined", {KeyCode::Back}, false, "CreateTankBox"},
        {"the panel closed", {KeyCode::Back}, false, ""},
        {"the exit box", {KeyCode::Back}, false, "ExitBox"},
        {"the pass won under the exit box", {}, true, "ExitBox"},
        {"the exit box declined", {KeyCode::Back}, false, "GameOverBox"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (KeyCode k : s.keys)
            key(k);
        // Comes after the keys, so the pass is won while the box they opened is still up. The
        // game-over box then exists below the exit box, and openBox must go on naming the exit box
        // until Back closes it.
        if (s.win) layer()->victory();
        EXPECT_EQ(layer()->openBox(), s.open);
    }
}

TEST_F(BattleInput, HeldOkActsOnceOnRelease) {
    startBattle();
    // Only the press is queued here, and 30 frames pass before the release. The panel must stay
    // closed all that time and open in the step after the release.
    mf::Director::getInstance().queueKey(KeyCode::DpadCenter, true);
    step(30);
    EXPECT_FALSE(panel());
    EXPECT_TRUE(layer()->mGameRunning);
    mf::Director::getInstance().queueKey(KeyCode::DpadCenter, false);
    step();
    EXPECT_TRUE(panel());
    EXPECT_FALSE(layer()->mGameRunning);
    // Keys without a meaning here must neither close the panel nor move its case, also while a box
    // rather than free play takes the keys.
    for (KeyCode ignored : {KeyCode::Menu, KeyCode::Play, KeyCode::Digit0, KeyCode::Digit9})
        key(ignored);
    EXPECT_TRUE(panel());
    EXPECT_EQ(layer()->mTankBoxIndex, 0);
}

// --- every box's keys ---

enum class After { Same, Menus, NewBattle };

// The ways a box opens in a running battle of pass 1.
class BoxOpeners : public BattleInput {
  public:
    void openExit() { key(KeyCode::Back); }
    // Giving up on the defeat box opens a second kind of box under the same node name, ExitBox.
    // Here confirm plays the pass again, while cancel and Back leave for the menus. In the one
    // opened during play, confirm leaves and cancel resumes.
    void openRestart() {
        defeat();
        key(KeyCode::Back);
    }
    void openPanel() { key(KeyCode::Enter); }
    // Type 1 is locked in a new store.
    void openUnlock() { keys({KeyCode::Enter, KeyCode::RightArrow, KeyCode::Enter}); }
    // Calls the marker move directly, because startBattle has put the regular teaching out of the
    // way. The move takes 1.0 s, which is 60 frames; the 61 steps reach past its end, when the box
    // opens.
    void openTeaching() {
        layer()->selectCaseAction();
        step(61);
    }
    void openVictory() { layer()->victory(); }
    void openDefeat() { defeat(); }
    // Monster production goes on under a box that paused the battle, so the pass can be won there.
    void openExitOnCancelThenVictory() {
        // The focus is put on cancel before the win. The focus index lives in the one MyBox
        // instance, so a game-over box that reset it to 0 while opening below would show up as a
        // wrong focus on the exit box.
        keys({KeyCode::Back, KeyCode::RightArrow});
        layer()->victory();
    }
    void openUnlockOnCancelThenVictory() {
        // Same idea as with the exit box, one layer deeper: the build panel, the unlock box over
        // it with cancel in focus, and then the win.
        openUnlock();
        key(KeyCode::RightArrow);
        layer()->victory();
    }
    void openPanelThenVictory() {
        openPanel();
        layer()->victory();
    }
};

// One row is one test: open a box, send keys, compare the outcome. A null pointer or -1 leaves
// that check out, so a row names just what matters to it. The fields are set by designated
// initializers, which must follow the order of declaration here.
struct BoxRow {
    const char* what;
    // A pointer to member, so that a plain table can name the opener and the test can call it on
    // its own fixture object. The tables stand outside the class, so the openers have to be
    // public.
    void (BoxOpeners::*open)();
    std::vector<KeyCode> keys = {};
    const char* present = nullptr; // the box or panel open afterwards
    const char* gone = nullptr;    // a box that must be gone
    int focus = -1;                // the focused button afterwards (and drawn so on `present`); -1 unchecked
    int running = -1;              // mGameRunning afterwards; -1 unchecked
    // Rows that leave the battle set none of the box, focus, running or tip checks. Those go
    // through layer(), which would still look into the old scene held by the fixture.
    After after = After::Same;
    const char* tip = nullptr; // a tip that must show
};

class BoxKeys : public BoxOpeners, public ::testing::WithParamInterface<BoxRow> {};

// gtest names each row's test after its description; printed failures say it too.
void PrintTo(const BoxRow& row, std::ostream* out) {
    *out << row.what;
}
// gtest accepts only letters, digits and underscores in these names and wants them unique within a
// suite, so two descriptions may not differ by punctuation alone. Each run of other characters
// becomes one underscore, and none is put at the front: "exit: opening pauses" gives
// exit_opening_pauses, the colon adding the underscore and the space after it being skipped.
std::string rowName(const ::testing::TestParamInfo<BoxRow>& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    // A description that ends in punctuation leaves one underscore at the end, which is dropped
    // here.
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

using K = KeyCode;

TEST_P(BoxKeys, LeaveTheBattleAsTheRowSays) {
    const BoxRow& row = GetParam();
    startBattle();
    (this->*row.open)();
    for (KeyCode k : row.keys)
        key(k);
    // Runs for rows that stay in the battle as well, so their checks also show that nothing
    // changed one frame later.
    step(); // a hand-over takes effect at the start of the next frame
    mf::Scene* now = runningScene();
    switch (row.after) {
    case After::Same:
        EXPECT_EQ(now, scene.get());
        break;
    case After::Menus:
        // The start scene opens the pass selection after a battle.
        EXPECT_TRUE(dynamic_cast<StartScene*>(now) && now->getChildByName("PassLayer"));
        break;
    case After::NewBattle:
        EXPECT_TRUE(dynamic_cast<GameScene*>(now));
        // Comparing addresses is enough, because the fixture's reference keeps the old scene alive
        // and the new one cannot be created in its place.
        EXPECT_NE(now, scene.get());
        break;
    }
    if (row.present) {
        EXPECT_TRUE(layer()->getChildByName(row.present)) << row.present;
    }
    if (row.gone) {
        EXPECT_FALSE(layer()->getChildByName(row.gone)) << row.gone;
    }
    // Two sources must agree: the index that OK will act on, and the focus the player sees. The
    // build panel has cases with an index of its own instead of two buttons, so its drawing is not
    // read here.
    if (row.focus >= 0) {
        EXPECT_EQ(MyBox::getInstance()->mBtnIndex, row.focus);
        if (row.present && std::string(row.present) != "CreateTankBox") {
            EXPECT_EQ(drawnFocus(row.present), row.focus);
        }
    }
    if (row.running >= 0) {
        EXPECT_EQ(layer()->mGameRunning, row.running == 1);
        // Without a monster on the field the loop below would check nothing and pass.
        EXPECT_FALSE(layer()->monsters().empty());
        for (auto& m : layer()->monsters())
            EXPECT_EQ(m->isPaused(), row.running == 0) << "monsters pause and resume with the battle";
    }
    if (row.tip) {
        EXPECT_TRUE(layer()->getChildByName(row.tip)) << row.tip;
    }
}

// The focus starts at 0, the left button, and each flipping key toggles it. Three flips therefore
// end at 1, as in the row with Up, Down and Left: 0, 1, 0, 1. A single Left and a single Right
// both reach the other button.
const BoxRow kEveryBox[] = {
    // exit box, opened by Back in play
    {.what = "exit: opening pauses",
     .open = &BoxOpeners::openExit,
     .present = "ExitBox",
     .focus = 0,
     .running = 0},
    {.what = "exit: Right flips",
     .open = &BoxOpeners::openExit,
     .keys = {K::RightArrow},
     .present = "ExitBox",
     .focus = 1,
     .running = 0},
    {.what = "exit: Up Down Left flip",
     .open = &BoxOpeners::openExit,
     .keys = {K::DpadUp, K::DownArrow, K::DpadLeft},
     .present = "ExitBox",
     .focus = 1,
     .running = 0},
    {.what = "exit: Back resumes",
     .open = &BoxOpeners::openExit,
     .keys = {K::Back},
     .gone = "ExitBox",
     .running = 1},
    {.what = "exit: OK on cancel resumes",
     .open = &BoxOpeners::openExit,
     .keys = {K::RightArrow, K::Enter},
     .gone = "ExitBox",
     .running = 1},
    {.what = "exit: OK on confirm leaves",
     .open = &BoxOpeners::openExit,
     .keys = {K::DpadCenter},
     .after = After::Menus},
    // restart box, opened by giving up on the defeat box
    {.what = "restart: flip",
     .open = &BoxOpeners::openRestart,
     .keys = {K::LeftArrow},
     .present = "ExitBox",
     .gone = "GameOverBox",
     .focus = 1,
     .running = 0},
    {.what = "restart: OK on confirm plays again",
     .open = &BoxOpeners::openRestart,
     .keys = {K::Enter},
     .after = After::NewBattle},
    {.what = "restart: OK on cancel leaves",
     .open = &BoxOpeners::openRestart,
     .keys = {K::DpadRight, K::Enter},
     .after = After::Menus},
    {.what = "restart: Back leaves",
     .open = &BoxOpeners::openRestart,
     .keys = {K::Return},
     .after = After::Menus},
    // build panel
    {.what = "panel: opening pauses",
     .open = &BoxOpeners::openPanel,
     .present = "CreateTankBox",
     .running = 0},
    {.what = "panel: Back resumes",
     .open = &BoxOpeners::openPanel,
     .keys = {K::Back},
     .gone = "CreateTankBox",
     .running = 1},
    {.what = "panel: OK on a locked type asks to unlock",
     .open = &BoxOpeners::openPanel,
     .keys = {K::RightArrow, K::Enter},
     .present = "UnLockBox",
     .focus = 0,
     .running = 0},
    // unlock box over the panel
    {.what = "unlock: flips",
     .open = &BoxOpeners::openUnlock,
     .keys = {K::RightArrow, K::DpadUp, K::DownArrow},
     .present = "UnLockBox",
     .focus = 1,
     .running = 0},
    {.what = "unlock: OK on cancel",
     .open = &BoxOpeners::openUnlock,
     .keys = {K::LeftArrow, K::Enter},
     .present = "CreateTankBox",
     .gone = "UnLockBox",
     .running = 0,
     .tip = "BuyFailedTip"},
    {.what = "unlock: Back",
     .open = &BoxOpeners::openUnlock,
     .keys = {K::Back},
     .present = "CreateTankBox",
     .gone = "UnLockBox",
     .running = 0,
     .tip = "BuyFailedTip"},
    {.what = "unlock: OK on confirm",
     .open = &BoxOpeners::openUnlock,
     .keys = {K::Enter},
     .present = "CreateTankBox",
     .gone = "UnLockBox",
     .running = 0,
     .tip = "BuySuccessTip"},
    // skill teaching box
    {.what = "teaching: opening pauses",
     .open = &BoxOpeners::openTeaching,
     .present = "UseSkillBox",
     .focus = 0,
     .running = 0},
    {.what = "teaching: flips",
     .open = &BoxOpeners::openTeaching,
     .keys = {K::RightArrow, K::DpadUp, K::DownArrow},
     .present = "UseSkillBox",
     .focus = 1,
     .running = 0},
    {.what = "teaching: OK on cancel resumes",
     .open = &BoxOpeners::openTeaching,
     .keys = {K::DpadLeft, K::Enter},
     .gone = "UseSkillBox",
     .running = 1},
    {.what = "teaching: Back resumes",
     .open = &BoxOpeners::openTeaching,
     .keys = {K::Back},
     .gone = "UseSkillBox",
     .running = 1},
    // victory box
    {.what = "victory: Up and Down only redraw",
     .open = &BoxOpeners::openVictory,
     .keys = {K::UpArrow, K::DpadDown},
     .present = "GameOverBox",
     .focus = 0,
     .running = 0},
    {.what = "victory: Right flips",
     .open = &BoxOpeners::openVictory,
     .keys = {K::RightArrow},
     .present = "GameOverBox",
     .focus = 1,
     .running = 0},
    {.what = "victory: OK on the gift",
     .open = &BoxOpeners::openVictory,
     .keys = {K::Enter},
     .present = "GameOverBox",
     .focus = 0,
     .running = 0,
     .tip = "BuySuccessTip"},
    {.what = "victory: OK on leave",
     .open = &BoxOpeners::openVictory,
     .keys = {K::DpadLeft, K::Enter},
     .after = After::Menus},
    {.what = "victory: Back leaves",
     .open = &BoxOpeners::openVictory,
     .keys = {K::Back},
     .after = After::Menus},
    // defeat box
    {.what = "defeat: Up and Down do nothing",
     .open = &BoxOpeners::openDefeat,
     .keys = {K::UpArrow, K::DpadDown},
     .present = "GameOverBox",
     .focus = 0,
     .running = 0},
    {.what = "defeat: Left flips",
     .open = &BoxOpeners::openDefeat,
     .keys = {K::LeftArrow},
     .present = "GameOverBox",
     .focus = 1,
     .running = 0},
    {.what = "defeat: OK on revive",
     .open = &BoxOpeners::openDefeat,
     .keys = {K::Enter},
     .gone = "GameOverBox",
     .running = 1,
     .tip = "BuySuccessTip"},
    {.what = "defeat: OK on give up",
     .open = &BoxOpeners::openDefeat,
     .keys = {K::RightArrow, K::DpadCenter},
     .present = "ExitBox",
     .gone = "GameOverBox",
     .focus = 0,
     .running = 0},
    {.what = "defeat: Back gives up",
     .open = &BoxOpeners::openDefeat,
     .keys = {K::Back},
     .present = "ExitBox",
     .gone = "GameOverBox",
     .focus = 0,
     .running = 0},
};
INSTANTIATE_TEST_SUITE_P(EveryBox, BoxKeys, ::testing::ValuesIn(kEveryBox), rowName);

// The box drawn on top takes the keys with the focus it shows; closing it leaves the battle stopped
// and gives the keys to the game-over box below, its focus drawn where it acts.
const BoxRow kWonUnderABox[] = {
    {.what = "exit box over victory keeps its focus",
     .open = &BoxOpeners::openExitOnCancelThenVictory,
     .present = "ExitBox",
     .focus = 1,
     .running = 0},
    {.what = "exit box cancelled over victory",
     .open = &BoxOpeners::openExitOnCancelThenVictory,
     .keys = {K::Enter},
     .present = "GameOverBox",
     .gone = "ExitBox",
     .focus = 0,
     .running = 0},
    {.what = "exit box left by Back over victory",
     .open = &BoxOpeners::openExitOnCancelThenVictory,
     .keys = {K::Back},
     .present = "GameOverBox",
     .gone = "ExitBox",
     .focus = 0,
     .running = 0},
    {.what = "then OK takes the gift",
     .open = &BoxOpeners::openExitOnCancelThenVictory,
     .keys = {K::Enter, K::Enter},
     .present = "GameOverBox",
     .focus = 0,
     .running = 0,
     .tip = "BuySuccessTip"},
    {.what = "unlock box over victory keeps its focus",
     .open = &BoxOpeners::openUnlockOnCancelThenVictory,
     .present = "UnLockBox",
     .focus = 1,
     .running = 0},
    {.what = "unlock box flipped over victory",
     .open = &BoxOpeners::openUnlockOnCancelThenVictory,
     .keys = {K::UpArrow},
     .present = "UnLockBox",
     .focus = 0,
     .running = 0},
    {.what = "unlock box cancelled over victory",
     .open = &BoxOpeners::openUnlockOnCancelThenVictory,
     .keys = {K::Enter},
     .present = "GameOverBox",
     .gone = "UnLockBox",
     .focus = 0,
     .running = 0,
     .tip = "BuyFailedTip"},
    {.what = "unlock confirmed over victory",
     .open = &BoxOpeners::openUnlockOnCancelThenVictory,
     .keys = {K::LeftArrow, K::Enter},
     .present = "GameOverBox",
     .gone = "UnLockBox",
     .focus = 0,
     .running = 0,
     .tip = "BuySuccessTip"},
    {.what = "victory over the build panel takes the keys",
     .open = &BoxOpeners::openPanelThenVictory,
     .keys = {K::RightArrow},
     .present = "GameOverBox",
     .focus = 1,
     .running = 0},
    {.what = "victory over the build panel leaves",
     .open = &BoxOpeners::openPanelThenVictory,
     .keys = {K::Back},
     .after = After::Menus},
};
// A second suite over the same test body. Its own prefix keeps these rows apart from those of
// EveryBox in the test names.
INSTANTIATE_TEST_SUITE_P(WonUnderABox, BoxKeys, ::testing::ValuesIn(kWonUnderABox), rowName);

TEST_F(BattleInput, BuildPanelCasesWrapAndUpDownDoNothing) {
    startBattle();
    key(KeyCode::Enter);
    ASSERT_TRUE(panel());
    // The rows follow on from each other. The cases stand at 440, 650 and 860, which is 440 + 210
    // times the index. Left on case 0 wraps to 2, and Right on case 2 wraps back to 0.
    struct Step {
        KeyCode key;
        int index;
        float caseX;
    } steps[] = {{KeyCode::UpArrow, 0, 440},   {KeyCode::DpadDown, 0, 440},   {KeyCode::LeftArrow, 2, 860},
                 {KeyCode::DpadRight, 0, 440}, {KeyCode::RightArrow, 1, 650}, {KeyCode::DpadLeft, 0, 440}};
    for (const Step& s : steps) {
        key(s.key);
        EXPECT_EQ(layer()->mTankBoxIndex, s.index);
        EXPECT_EQ(panel()->getChildByName("CreateTankBox-Case")->getPositionX(), s.caseX);
        EXPECT_EQ(panelText("CreateTankBox-TankNameLabel"), kNames[s.index]);
    }
    EXPECT_EQ(layer()->mSelectIndex, 0) << "the marker stays while the panel is open";
}

// --- build panel layout ---

// The build panel of a slot on each side (the parameter: the slot).
class BuildPanelOfSlot : public BattleInput, public ::testing::WithParamInterface<int> {};

TEST_P(BuildPanelOfSlot, ShowsTheSlotsSideWithLocksAndPrices) {
    // Slot and first type are equal only for the two slots used here. The side decides, not the
    // slot number: even slots are on the left and odd ones on the right, so slot 2 also starts at
    // type 0.
    const int slot = GetParam(), firstType = slot; // the left slots show types 0 to 2, the right 3 to 5
    // Gives the right side an unlocked type too. Type 0 already is on the left, so each side is
    // checked with one unlocked type and two locked ones.
    GameData::getInstance()->setTankState(4, true);
    startBattle();
    layer()->mSelectIndex = slot;
    key(KeyCode::Enter);
    ASSERT_TRUE(panel());
    EXPECT_EQ(panel()->getLocalZOrder(), 1);
    // Node names carry the tank type while positions follow the case. On slot 3 the middle picture
    // is CreateTankBox-Tank-4, at x 440 + 210 = 650.
    for (int i = 0; i < 3; ++i) {
        int t = firstType + i;
        auto* picture = panel()->getChildByName<mf::Sprite>(numbered("CreateTankBox-Tank-%d", t));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->getPicture(), "gamelayer/tankbox/tank-" + std::to_string(t) + ".png");
        EXPECT_EQ(picture->getPosition(), mf::Vec2(440 + 210 * i, 235));
        auto* icon = panel()->getChildByName<mf::Sprite>(numbered("CreateTankBox-TankSkill-%d", t));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->getPosition(), mf::Vec2(440 + 210 * i, 310));
        bool unlocked = t == 0 || t == 4;
        auto* lock = panel()->getChildByName(numbered("CreateTankBox-Lock-%d", t));
        EXPECT_EQ(lock != nullptr, !unlocked);
        if (lock) {
            EXPECT_EQ(lock->getPosition(), mf::Vec2(440 + 210 * i, 300));
        }
        EXPECT_FALSE(panel()->getChildByName(numbered("CreateTankBox-Builded-%d", t)));
    }
    // Each case's details, price by its lock.
    for (int i = 0; i < 3; ++i) {
        int t = firstType + i;
        // The layer works the type out from the side and the case: slot 3 with case 1 gives type
        // 4. Each round ends with Right, so the next one looks at the following case.
        EXPECT_EQ(layer()->getReadyBuildTankType(), t);
        EXPECT_EQ(panelText("CreateTankBox-TankNameLabel"), kNames[t]);
        EXPECT_EQ(panelText("CreateTankBox-HurtLabel"),
                  std::to_string(GameData::getInstance()->getTankHurt(t)));
        EXPECT_EQ(panelText("CreateTankBox-SpeedLabel"),
                  std::to_string(GameData::getInstance()->getTankSpeed(t)));
        bool unlocked = t == 0 || t == 4;
        // The same label serves two prices: 30 to build an unlocked type, or the unlock price of a
        // locked one, such as 100 for type 2.
        EXPECT_EQ(panelText("CreateTankBox-PriceLabel"), unlocked ? "30" : std::to_string(kUnlockPrices[t]));
        EXPECT_EQ(panelText("CreateTankBox-UnitLabel"), "钻石");
        key(KeyCode::RightArrow);
    }
    auto* unit = panel()->getChildByName<mf::Label>("CreateTankBox-UnitLabel");
    EXPECT_EQ(unit->getFontName(), "Arail");
    EXPECT_EQ(panel()->getChildByName<mf::Label>("CreateTankBox-HurtLabel")->getFontName(), "Arial");
}
// One slot from each side: 0 for the left and 3 for the right. Other slots would need a different
// way to find the first type in the test.
INSTANTIATE_TEST_SUITE_P(BattleInput, BuildPanelOfSlot, ::testing::Values(0, 3));

TEST_F(BattleInput, BuiltBadgesAndTheFirstCaseNotYetBuilt) {
    GameData::getInstance()->setTankState(1, true);
    GameData::getInstance()->setTankState(2, true);
    startBattle();
    struct Case {
        std::vector<int> built;
        // Opening the panel moves to the first type not yet built, whatever index was kept: with
        // only type 1 built, a kept 2 becomes 0. Only when all three are built does the kept index
        // stay, as in the row with 1.
        int keptIndex; // the case index before opening
        int index;
    } cases[] = {{{0}, 0, 1}, {{0, 1}, 0, 2}, {{0, 1, 2}, 1, 1}, {{1}, 2, 0}};
    for (const Case& c : cases) {
        // The built flags are cleared and set by hand, with no tanks on the field. Slot 2
        // therefore stays empty, and OK opens the panel in every round instead of firing a skill.
        for (bool& b : layer()->mTankTypeBuilt)
            b = false;
        for (int t : c.built)
            layer()->mTankTypeBuilt[t] = true;
        layer()->mTankBoxIndex = c.keptIndex;
        layer()->mSelectIndex = 2;
        key(KeyCode::Enter);
        ASSERT_TRUE(panel());
        EXPECT_EQ(layer()->mTankBoxIndex, c.index);
        EXPECT_EQ(panel()->getChildByName("CreateTankBox-Case")->getPosition(),
                  layer()->mTankBoxPositions[static_cast<size_t>(c.index)]);
        for (int i = 0; i < 3; ++i) {
            auto* badge = panel()->getChildByName(numbered("CreateTankBox-Builded-%d", i));
            bool built = layer()->mTankTypeBuilt[i];
            EXPECT_EQ(badge != nullptr, built) << i;
            // The badge row steps 200 while the cases step 210.
            if (badge) {
                // The badges drift against the pictures: at 495, 695 and 895 they stand 55, 45 and
                // 35 to the right of the pictures at 440, 650 and 860.
                EXPECT_EQ(badge->getPosition(), mf::Vec2(495 + 200 * i, 255));
            }
        }
        key(KeyCode::Back);
        ASSERT_FALSE(panel());
    }
}

// --- gift, unlock, revive ---

TEST_F(BattleInput, UnlockWithExactlyItsPriceIsPersistent) {
    // Exactly the price of type 1, so the unlock must succeed at the limit and leave 0, not only
    // when there are diamonds to spare.
    GameData::getInstance()->setDiamondAmount(150);
    startBattle();
    keys({KeyCode::Enter, KeyCode::RightArrow, KeyCode::Enter});
    ASSERT_TRUE(layer()->getChildByName("UnLockBox"));
    ASSERT_TRUE(panel()->getChildByName("CreateTankBox-Lock-1")->isVisible());
    EXPECT_EQ(panelText("CreateTankBox-PriceLabel"), "150");
    key(KeyCode::Enter);
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(labelText("DiamondLabel"), "0");
    EXPECT_TRUE(GameData::getInstance()->getTankState(1));
    EXPECT_FALSE(layer()->getChildByName("UnLockBox"));
    ASSERT_TRUE(panel());
    // In the open panel the lock node stays and is only hidden. A panel opened after the unlock
    // has no such node, which is why the check after the restart looks for its absence instead.
    EXPECT_FALSE(panel()->getChildByName("CreateTankBox-Lock-1")->isVisible());
    EXPECT_EQ(panelText("CreateTankBox-PriceLabel"), "30");
    auto* tip = layer()->getChildByName("BuySuccessTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getChildByName<mf::Label>("TipLabel")->getString(), "解锁成功!");
    EXPECT_FALSE(layer()->mGameRunning);
    EXPECT_FALSE(layer()->mPayLock);

    // A later battle reads the unlock back from the store.
    restart();
    // The fixture's scene now belongs to the restarted game. Lock 1 missing and lock 2 still there
    // shows that the store kept this one unlock and no other.
    start(2);
    runToBattleStart();
    key(KeyCode::Enter);
    ASSERT_TRUE(panel());
    EXPECT_FALSE(panel()->getChildByName("CreateTankBox-Lock-1"));
    EXPECT_TRUE(panel()->getChildByName("CreateTankBox-Lock-2"));
}

TEST_F(BattleInput, UnlockOneDiamondShortKeepsTheBox) {
    GameData::getInstance()->setDiamondAmount(99);
    startBattle();
    // Left on case 0 wraps to case 2, which is type 2 on this side.
    keys({KeyCode::Enter, KeyCode::LeftArrow, KeyCode::Enter}); // type 2 costs 100
    ASSERT_TRUE(layer()->getChildByName("UnLockBox"));
    key(KeyCode::Enter);
    EXPECT_TRUE(layer()->getChildByName("DiamondNotEnoughTip"));
    // A refused purchase closes nothing: the box stays open for another try, and only declining it
    // brings the failure tip and the panel back.
    EXPECT_TRUE(layer()->getChildByName("UnLockBox"));
    EXPECT_EQ(diamonds(), 99);
    EXPECT_FALSE(GameData::getInstance()->getTankState(2));
    key(KeyCode::Back);
    EXPECT_TRUE(layer()->getChildByName("BuyFailedTip"));
    EXPECT_TRUE(panel());
}

TEST_F(BattleInput, SkillButtonWithoutItsTankAsksToBuildItFirst) {
    GameData::getInstance()->setPropAmount(3, 2);
    startBattle();
    // Set to 8 so that the key moves it to 9 and the layer redraws. A skill button's index is 6
    // plus its tank type, so 9 belongs to type 3.
    layer()->mSelectIndex = 8;
    key(KeyCode::RightArrow); // skill button of type 3, props in stock
    key(KeyCode::Enter);
    auto* tip = layer()->getChildByName("TankBuildTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getChildByName<mf::Label>("TipLabel")->getString(), "请先创建公爵!");
    // The missing tank is noticed before anything is paid: the props stay at 2 and the diamonds at
    // their starting 1000.
    EXPECT_EQ(GameData::getInstance()->getPropAmount(3), 2);
    EXPECT_EQ(diamonds(), 1000);
    EXPECT_TRUE(layer()->mGameRunning);
}

TEST_F(BattleInput, SecondGiftShowsTipNineAndAddsNothing) {
    GameData::getInstance()->setDiamondAmount(0);
    startBattle();
    layer()->victory();
    key(KeyCode::Enter);
    EXPECT_EQ(diamonds(), 80);
    EXPECT_EQ(labelText("DiamondLabel"), "80");
    // The lock has to be off again after the gift, or the second OK would be dropped and its tip
    // would never appear.
    EXPECT_FALSE(layer()->mPayLock);
    key(KeyCode::DpadCenter);
    EXPECT_EQ(diamonds(), 80);
    auto* tip = layer()->getChildByName("DiamondAmountTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getChildByName<mf::Label>("TipLabel")->getString(), "只可领取一次哦!");
    EXPECT_TRUE(layer()->getChildByName("GameOverBox"));
}

TEST_F(BattleInput, GiftFlagLeftSetByAKilledGameDoesNotRefuseTheNextGift) {
    // The flag as a game killed on the victory box after taking the gift leaves it.
    GameData::getInstance()->setReceivedDiamondState(true);
    startBattle();
    // Starting a battle clears the flag, so it refuses a second gift only within the battle that
    // gave the first.
    EXPECT_FALSE(GameData::getInstance()->getReceivedDiamondState());
    int before = diamonds();
    layer()->victory();
    key(KeyCode::Enter);
    EXPECT_EQ(diamonds(), before + 80);
    EXPECT_FALSE(layer()->getChildByName("DiamondAmountTip"));
}

TEST_F(BattleInput, ReviveWithExactlyThreeHundredBringsBackOnlyTheTopDefender) {
    GameData::getInstance()->setDiamondAmount(300);
    startBattle();
    // Gives the battle some monsters, so that the check that they move again after the revive has
    // something to look at.
    step(200); // a few monsters on the field
    ASSERT_FALSE(layer()->monsters().empty());
    defeat();
    EXPECT_TRUE(mf::music().held()) << "the defeat's jingle plays alone";
    // Holds the fallen defender beyond its removal, so its reference count can be read later. A
    // count of 1 then means that this reference is the last one.
    mf::Ref<Person> fallen = layer()->mPersons[2];
    key(KeyCode::Enter);
    EXPECT_FALSE(mf::music().held()) << "the revived battle has its music again";
    EXPECT_EQ(mf::music().currentMusic(), "music/fight.mp3");
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(labelText("DiamondLabel"), "0");
    EXPECT_EQ(GameData::getInstance()->getPropAmount(2), 1);
    EXPECT_EQ(GameData::getInstance()->getPropAmount(5), 1);
    EXPECT_EQ(labelText("PropLabel-2"), "1");
    EXPECT_EQ(labelText("PropLabel-5"), "1");
    for (int other : {0, 1, 3, 4})
        EXPECT_EQ(GameData::getInstance()->getPropAmount(other), 0) << other;
    auto* revived = layer()->getChildByName<Person>("Person-2");
    ASSERT_TRUE(revived);
    EXPECT_EQ(revived->getPosition(), mf::Vec2(270, 595));
    EXPECT_EQ(revived->getPersonHp(), 300);
    EXPECT_FALSE(layer()->getChildByName("Person-0"));
    EXPECT_FALSE(layer()->getChildByName("Person-1"));
    // The list keeps its three places although two defenders are gone. The revived one takes place
    // 2 instead of being appended, so hits by defender index still reach the right one.
    ASSERT_EQ(layer()->mPersons.size(), 3u);
    EXPECT_EQ(layer()->mPersons[2].get(), revived);
    EXPECT_EQ(fallen->referenceCount(), 1) << "the list let the fallen defender go";
    EXPECT_FALSE(layer()->getChildByName("GameOverBox"));
    EXPECT_TRUE(layer()->mGameRunning);
    for (auto& m : layer()->monsters())
        EXPECT_FALSE(m->isPaused());
    EXPECT_EQ(layer()->getChildByName("BuySuccessTip")->getChildByName<mf::Label>("TipLabel")->getString(),
              "复活成功!");

    // A second defeat in the same battle: another revive for another 300, as often as they are there.
    mf::Ref<Person> firstRevived(revived); // kept, so the next defender cannot reuse its address
    // The first revive used up everything, so the second needs its own 300. It also adds one more
    // of props 2 and 5, which brings prop 2 to 2.
    GameData::getInstance()->setDiamondAmount(300);
    defeat();
    key(KeyCode::Enter);
    EXPECT_EQ(diamonds(), 0);
    EXPECT_FALSE(layer()->getChildByName("GameOverBox"));
    ASSERT_TRUE(layer()->getChildByName<Person>("Person-2"));
    EXPECT_NE(layer()->getChildByName<Person>("Person-2"), firstRevived.get());
    EXPECT_EQ(GameData::getInstance()->getPropAmount(2), 2);
    EXPECT_TRUE(layer()->mGameRunning);
    // Nothing was refilled this time. The refused revive must leave the box open, the props as
    // they were and the battle stopped.
    defeat();
    key(KeyCode::Enter);
    EXPECT_TRUE(layer()->getChildByName("DiamondNotEnoughTip"));
    EXPECT_TRUE(layer()->getChildByName("GameOverBox"));
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(GameData::getInstance()->getPropAmount(2), 2);
    EXPECT_FALSE(layer()->mGameRunning);
}

TEST_F(BattleInput, GiveUpThenRestartPlaysTheSamePassAgain) {
    startBattle(5);
    defeat();
    key(KeyCode::RightArrow);
    key(KeyCode::Enter); // give up
    ASSERT_TRUE(layer()->getChildByName("ExitBox"));
    // Set by giving up; the exit box opened this way asks about a restart, so the OK below starts
    // the pass again instead of leaving.
    EXPECT_EQ(layer()->mExitFromGameOver, 1);
    EXPECT_FALSE(layer()->getChildByName("GameOverBox"));
    key(KeyCode::Enter); // restart
    step();
    auto* again = dynamic_cast<GameScene*>(runningScene());
    ASSERT_TRUE(again);
    ASSERT_NE(again, scene.get());
    // Hands the new scene to the fixture. Without this layer() would go on reading the battle that
    // was left, and the checks below would say nothing about the restart.
    scene = again;
    // A new scene has no battle layer at first; it is built on scene frame 102, so the steps must
    // reach that far before layer() is asserted.
    step(kLayerFrame);
    ASSERT_TRUE(layer());
    EXPECT_EQ(layer()->mNowSelectPass, 5);
    EXPECT_TRUE(layer()->isKeyboardEnabled());
    EXPECT_EQ(GameData::getInstance()->getNowSelectPass(), 5);
}

TEST_F(BattleInput, KeysAreLostDuringTheTeachingMoveAndTheBoxOpensAfterIt) {
    playToTeachingMove();
    // The state already reads false while the marker is moving, before the box has opened. A test
    // that wants the teaching again on the same store has to write it back to true, as the next
    // one does.
    EXPECT_FALSE(GameData::getInstance()->getTeachSkillState());
    EXPECT_TRUE(layer()->mGameRunning);
    keys({KeyCode::Back, KeyCode::UpArrow, KeyCode::Enter});
    // The three keys took a frame each, so this makes 59 of the move's 60 frames. The single step
    // after it completes the 1.0 s.
    step(56);
    EXPECT_FALSE(layer()->getChildByName("ExitBox"));
    EXPECT_FALSE(layer()->getChildByName("UseSkillBox"));
    EXPECT_FALSE(layer()->mCaseMoveDone);
    step(1); // the 1.0 s move ends
    EXPECT_TRUE(layer()->mCaseMoveDone);
    // Index 6 is the skill button of type 0, the tank that playToTeachingMove built.
    EXPECT_EQ(layer()->mSelectIndex, 6);
    EXPECT_EQ(layer()->getChildByName("SelectCase")->getPosition(), mf::Vec2(280, 70));
    ASSERT_TRUE(layer()->getChildByName("UseSkillBox"));
    EXPECT_FALSE(layer()->mGameRunning);
    for (auto& m : layer()->monsters())
        EXPECT_TRUE(m->isPaused());
    key(KeyCode::Back); // keys count again
    EXPECT_FALSE(layer()->getChildByName("UseSkillBox"));
    EXPECT_TRUE(layer()->mGameRunning);
}

// A battle that ends during the teaching move keeps its game-over box alone, with the keys.
// Won or lost during the teaching move (the parameter: won).
class BattleEndedDuringTheTeachingMove : public BattleInput, public ::testing::WithParamInterface<bool> {};

TEST_P(BattleEndedDuringTheTeachingMove, OpensNoTeachingBox) {
    const bool win = GetParam();
    // True means that the teaching is still due. The move clears it, so the second round would
    // otherwise wait for a move that never starts.
    mf::KeyValueStore::getInstance().setBool("TeachSkill", true); // the first round taught it
    playToTeachingMove();
    if (win)
        layer()->victory();
    else
        defeat();
    // The move is not broken off by the end of the battle: it still finishes and leaves the marker
    // on 6. Only the box that normally follows is left out.
    step(61);
    EXPECT_TRUE(layer()->mCaseMoveDone);
    EXPECT_EQ(layer()->mSelectIndex, 6);
    EXPECT_FALSE(layer()->getChildByName("UseSkillBox"));
    EXPECT_FALSE(layer()->mGameRunning);
    // Checks that the game-over box really has the keys: the flip must appear both in its drawing
    // and in the shared index.
    key(KeyCode::RightArrow);
    EXPECT_EQ(drawnFocus("GameOverBox"), 1);
    EXPECT_EQ(MyBox::getInstance()->mBtnIndex, 1);
    key(KeyCode::Enter); // the right button: give up, or leave to the menus
    step();
    if (win)
        EXPECT_TRUE(dynamic_cast<StartScene*>(runningScene()));
    else
        EXPECT_TRUE(layer()->getChildByName("ExitBox"));
}
INSTANTIATE_TEST_SUITE_P(BattleInput, BattleEndedDuringTheTeachingMove, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Victory" : "Defeat"; });

TEST_F(BattleInput, ClosingAPanelDuringTheBannerSetsTheBattleRunning) {
    start(1);
    // Half a second after the layer appears, with the banner still crossing and the count-down not
    // yet begun.
    step(kLayerFrame + 30);
    key(KeyCode::Enter);
    EXPECT_TRUE(panel());
    key(KeyCode::Back);
    // Closing the panel sets the battle running whatever the state before it opened. The
    // count-down label still at 3 shows that this happened before the regular start.
    EXPECT_TRUE(layer()->mGameRunning);
    EXPECT_EQ(labelText("CutDownLabel"), "3");
}

// --- building and skills through the panel ---

TEST_F(BattleInput, BuildWithExactlyThirtyDiamondsThenTwentyNineAreTooFew) {
    GameData::getInstance()->setDiamondAmount(30);
    startBattle();
    keys({KeyCode::Enter, KeyCode::DpadCenter}); // slot 0, case 0: type 0
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(labelText("DiamondLabel"), "0");
    auto* tank = layer()->getChildByName<Tank>("Tank-0");
    ASSERT_TRUE(tank);
    EXPECT_EQ(tank->getPosition(), mf::Vec2(120, 560));
    EXPECT_FALSE(panel());
    EXPECT_TRUE(layer()->mGameRunning);
    // The marker moves on to the first empty slot; the built slot now offers its skill.
    EXPECT_EQ(layer()->mSelectIndex, 1);
    EXPECT_TRUE(layer()->getChildByName("OkBuild"));
    key(KeyCode::LeftArrow);
    EXPECT_FALSE(layer()->getChildByName("OkBuild"));
    auto* skillHint = layer()->getChildByName<mf::Sprite>("OkSkill");
    ASSERT_TRUE(skillHint);
    EXPECT_EQ(skillHint->getPosition(), mf::Vec2(245, 560));
    EXPECT_EQ(skillHint->getPicture(), "gamelayer/okskill-0.png");

    // One below the build price. Written straight into GameData while the battle runs, so only the
    // balance is changed, not the label.
    GameData::getInstance()->setDiamondAmount(29);
    keys({KeyCode::RightArrow, KeyCode::Enter, KeyCode::Enter}); // slot 1, type 3 is locked: unlock box
    ASSERT_TRUE(layer()->getChildByName("UnLockBox"));
    keys({KeyCode::Back, KeyCode::RightArrow}); // case 1, type 4
    // Unlocks type 4 behind the open panel, so that OK goes on to the build and its price check.
    // With the type still locked it would open the unlock box instead.
    GameData::getInstance()->setTankState(4, true);
    key(KeyCode::Enter);
    EXPECT_TRUE(layer()->getChildByName("DiamondNotEnoughTip"));
    EXPECT_TRUE(panel()) << "the panel stays";
    EXPECT_FALSE(layer()->getChildByName("Tank-4"));
    EXPECT_EQ(diamonds(), 29);
    key(KeyCode::Back); // keys are taken again after the refused build
    EXPECT_FALSE(panel());
    EXPECT_TRUE(layer()->mGameRunning);
}

TEST_F(BattleInput, BuiltTypeShowsItsBadgeAndTipFour) {
    startBattle();
    keys({KeyCode::Enter, KeyCode::Enter}); // type 0 on slot 0, marker to slot 1
    keys({KeyCode::RightArrow, KeyCode::Enter});
    ASSERT_TRUE(panel());
    EXPECT_EQ(layer()->mSelectIndex, 2);
    // Slot 2 is on the left again, where type 0 is already built, so the panel opens on case 1.
    EXPECT_EQ(layer()->mTankBoxIndex, 1) << "the first type not yet built";
    EXPECT_TRUE(panel()->getChildByName("CreateTankBox-Builded-0"));
    key(KeyCode::LeftArrow);
    key(KeyCode::Enter);
    auto* tip = layer()->getChildByName("BuildedTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getChildByName<mf::Label>("TipLabel")->getString(), "坦克已创建!");
    EXPECT_TRUE(panel());
    // Only the first build was paid for: 1000 - 30 = 970. OK on a type that is already built costs
    // nothing and leaves the panel open with the battle paused.
    EXPECT_EQ(diamonds(), 970);
    EXPECT_FALSE(layer()->mGameRunning);
}

TEST_F(BattleInput, SkillFromItsSlotUsesAPropThenFromItsButtonThirtyDiamonds) {
    // Enough for the build and one paid skill. The build leaves 30, and the skill after it must
    // take the prop and leave those 30 alone.
    GameData::getInstance()->setDiamondAmount(60);
    GameData::getInstance()->setPropAmount(0, 1);
    startBattle();
    keys({KeyCode::Enter, KeyCode::Enter, KeyCode::LeftArrow}); // build type 0, back to its slot
    ASSERT_EQ(diamonds(), 30);
    key(KeyCode::Enter);
    EXPECT_EQ(GameData::getInstance()->getPropAmount(0), 0);
    EXPECT_EQ(labelText("PropLabel-0"), "0");
    EXPECT_EQ(diamonds(), 30);
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
    EXPECT_TRUE(TankSkill::getInstance()->getSkillState());
    // While it plays, OK on the slot or the button does nothing and shows nothing.
    keys({KeyCode::Enter, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::Enter});
    // Down three times goes 0, 2, 4, 6, from the tank's slot to its skill button. OK was pressed
    // at both ends while the skill played, and neither press paid anything.
    EXPECT_EQ(layer()->mSelectIndex, 6);
    EXPECT_EQ(diamonds(), 30);
    EXPECT_FALSE(layer()->getChildByName("DiamondNotEnoughTip"));
    // A button whose tank is not on the field still asks for that tank meanwhile.
    ASSERT_FALSE(layer()->getChildByName("TankBuildTip"));
    // Right goes to button 7, which belongs to type 1 and has no tank; Left returns to button 6
    // for the paid skill below.
    keys({KeyCode::RightArrow, KeyCode::Enter, KeyCode::LeftArrow});
    auto* tip = layer()->getChildByName("TankBuildTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getChildByName<mf::Label>("TipLabel")->getString(), "请先创建甲壳虫!");
    EXPECT_EQ(diamonds(), 30);
    step(60);
    ASSERT_FALSE(TankSkill::getInstance()->getSkillState());
    GameData::getInstance()->setDiamondAmount(30); // the landed skill's kills paid their rewards
    // The prop is gone, so this skill is paid with 30 diamonds, which is exactly the balance.
    key(KeyCode::Enter);
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(labelText("DiamondLabel"), "0");
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
    step(60);
    GameData::getInstance()->setDiamondAmount(29);
    key(KeyCode::Enter);
    EXPECT_TRUE(layer()->getChildByName("DiamondNotEnoughTip"));
    EXPECT_FALSE(layer()->getChildByName("SkillNode"));
    EXPECT_EQ(diamonds(), 29);
}

TEST_F(BattleInput, TeachingBoxConfirmFiresTheFirstSkillForFree) {
    playToTeachingMove();
    step(60);
    ASSERT_TRUE(layer()->getChildByName("UseSkillBox"));
    int before = diamonds();
    // While another skill plays the confirm button does nothing.
    TankSkill::getInstance()->setSkillState(true);
    // The box has to stay open and the battle stopped, so that the free skill is not lost while
    // another one is playing.
    key(KeyCode::Enter);
    EXPECT_TRUE(layer()->getChildByName("UseSkillBox"));
    EXPECT_FALSE(layer()->getChildByName("SkillNode"));
    EXPECT_FALSE(layer()->mGameRunning);
    TankSkill::getInstance()->setSkillState(false);
    key(KeyCode::Enter);
    EXPECT_FALSE(layer()->getChildByName("UseSkillBox"));
    EXPECT_TRUE(layer()->getChildByName("SkillNode"));
    EXPECT_EQ(layer()->mSkillIndex, 0);
    // The taught skill takes neither diamonds nor a prop. The prop count was 0 all along, so it
    // does not depend on the stock either.
    EXPECT_EQ(diamonds(), before);
    EXPECT_EQ(GameData::getInstance()->getPropAmount(0), 0);
    EXPECT_TRUE(layer()->mGameRunning);
    for (auto& m : layer()->monsters())
        EXPECT_FALSE(m->isPaused());
}

} // namespace
