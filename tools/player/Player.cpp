// The scripted player's decisions, screen by screen, and its report and chart.
#include "tools/player/Player.h"

#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/Person.h"
#include "battle/TankSkill.h"
#include "data/BoxTexts.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Texts.h"
#include "engine/io/Log.h"
#include "engine/render/Label.h"
#include "panels/MyBox.h"
#include "tools/player/GameView.h"
#include "tools/player/Session.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace whole {

namespace {

using mf::KeyCode;

// Both prices come from the same table entry, so one skill weighs as much as one new tank in every
// reserve worked out below.
constexpr int kSkillPrice = game::kTankPrice[0];
constexpr int kBuildPrice = game::kTankPrice[0];
// The dearest upgrade the factory may ask for; the box shows the real price before it is paid.
constexpr int kDearestUpgrade = 250;
constexpr int kFramesPerSecond = 60;

// What the factory buys, best value for the diamonds first: the quick-firing tank 3 and the heavy
// tank 1 opened, tank 3 raised to its top level (its fire rate grows fastest), the other tanks opened,
// then the remaining levels.
struct Purchase {
    // True opens the tank type; false raises it by a single level, so a type appears once in the
    // list for each level to buy.
    bool unlock;
    int type;
};
// The order is the priority. nextPurchase() counts the repeated level entries of a type, so moving
// or removing one changes which level it stands for.
const Purchase kShoppingList[] = {
    {true, 3},  {true, 1},  {false, 3}, {false, 3}, {false, 3}, {true, 4},  {true, 2},  {true, 5},
    {false, 0}, {false, 0}, {false, 0}, {false, 1}, {false, 1}, {false, 1}, {false, 4}, {false, 4},
    {false, 4}, {false, 2}, {false, 2}, {false, 2}, {false, 5}, {false, 5}, {false, 5},
};

// Plays by looking at the screen on show and sending one key at a time. Before each frame it
// updates the battle record, then decide() picks a key from the present selection and open box.
// Nothing is planned as a key sequence: a move of several steps is worked out anew at each
// decision, and the few flags kept between decisions prevent endless repeats.
class PlayerController : public Controller {
  public:
    // A guide leaves the ledger to whoever drives it and plays from wherever it is handed the remote.
    PlayerController(const PlayerOptions& o, InvariantChecker& checker, PlayerReport& report,
                     bool guide = false)
        : mOptions(o), mChecker(checker), mReport(report), mGuide(guide) {}

    // Runs before frame `frame`, so the game still shows the result of the frame before; that is
    // why the checks take frame - 1. Returning false makes the session quit.
    bool beforeFrame(uint64_t frame, std::vector<RemoteKey>& keys) override {
        if (!mGuide) mChecker.afterFrame(frame - 1);
        if (mOptions.afterFrame) mOptions.afterFrame(frame - 1, mChecker);
        mFrame = frame;
        mReport.frames = frame;
        // This comes before the wait and the key check so that battles are followed on every
        // frame, also while no key may be sent. It can set mDone, which is tested right after.
        watchBattle();
        if (mDone) return false;
        if (frame > mOptions.maxFrames) {
            mReport.stuck = "out of time after " + std::to_string(frame) + " frames";
            return false;
        }
        // After a key the next two frames pass without a decision: a key sent at frame 10 is
        // followed by the next look at the screen at frame 13 at the earliest.
        if (mWait > 0) {
            --mWait;
            return true;
        }
        if (!takesKeys()) return true;
        KeyCode key = decide();
        if (key != KeyCode::None) {
            // Press and release go into the same frame, so no key is ever left held down.
            keys.push_back({key, true});
            keys.push_back({key, false});
            mWait = 2;
        }
        return true;
    }

  private:
    int diamonds() const { return mChecker.diamonds(); }
    // Type 0 counts as owned without a store entry; the other types are locked until the store
    // says otherwise.
    bool unlocked(int t) const { return t == 0 || mChecker.storeBool(numbered("TankState-%d", t), false); }
    int level(int t) const { return mChecker.storeInt(numbered("TankLevel-%d", t), 1); }
    int unlockedCount() const {
        int n = 0;
        for (int t = 0; t < game::kTankTypes; ++t)
            n += unlocked(t) ? 1 : 0;
        return n;
    }
    // Diamonds kept back for the next battle: a tank of every type owned and a few skills.
    int reserve(int extraTanks) const {
        // With two types owned and one more about to be opened this is three tanks and three
        // skills, six times the base price.
        return kBuildPrice * (unlockedCount() + extraTanks) + 3 * kSkillPrice;
    }

    // --- bookkeeping of battles for the report ---
    void watchBattle() {
        // The battle is recognised by its layer pointer. A change closes the old record before
        // startBattle() resets mBattle, so going straight from one battle to the next loses
        // nothing.
        GameLayer* layer = battleLayer();
        if (layer != mLayer) {
            if (mLayer) endBattle();
            mLayer = layer;
            if (layer) startBattle(*layer);
        }
        if (!layer) return;
        int persons = 0;
        for (int k = 0; k < 3; ++k)
            persons += layer->getChildByName(numbered("Person-%d", k)) ? 1 : 0;
        // Only drops are added up. If a defender falls (3 to 2), comes back and falls again, two
        // losses are counted; the return itself subtracts nothing.
        if (persons < mPersons) mBattle.defendersLost += mPersons - persons;
        mBattle.tanks = 0;
        for (int t = 0; t < game::kTankTypes; ++t)
            mBattle.tanks += layer->mTankTypeBuilt[t] ? 1 : 0;
        mPersons = persons;
        bool skill = TankSkill::getInstance()->getSkillState();
        // Counts the change from idle to active, so a skill that lasts many frames is counted
        // once.
        if (skill && !mSkill) ++mBattle.skills;
        mSkill = skill;
        // The first frame that shows the victory box fixes the result and the time; frames spent
        // on the gift or the box afterwards do not lengthen the battle.
        if (!mBattle.won && layer->getChildByName(game::kGameOverBox) && layer->mIsWin) {
            mBattle.won = true;
            mBattle.seconds = static_cast<double>(mFrame - mBattleStart) / kFramesPerSecond;
        }
    }
    void startBattle(GameLayer& layer) {
        mBattle = BattleRecord();
        mBattle.pass = layer.mNowSelectPass;
        mBattle.attempt = ++mAttempts[mBattle.pass];
        mBattle.diamondsBefore = diamonds();
        // The purchases noted since the last battle began belong to this one; they are moved here
        // and the note is emptied for the next visit to the factory.
        mBattle.boughtBefore = mBought.empty() ? "-" : mBought;
        mBought.clear();
        mBattleStart = mFrame;
        // The count starts from all three defenders, because watchBattle() compares against it in
        // the same call that starts the battle.
        mPersons = 3;
        mSkill = false;
        mGiftAsked = false;
        mBuildGivenUp = false;
        mBuildOkSent = false;
        // Sends the player through the factory again before the next pass is chosen, see
        // passSelection().
        mShopped = false;
    }
    void endBattle() {
        // The battle layer is gone by now (its scene was replaced): only what was read from it counts.
        mBattle.diamondsAfter = diamonds();
        // A won battle already has its time; a lost one runs until its layer goes away.
        if (!mBattle.won) mBattle.seconds = static_cast<double>(mFrame - mBattleStart) / kFramesPerSecond;
        // Recorded before the stop conditions, so the battle that ends the run is in the report
        // too.
        mReport.battles.push_back(mBattle);
        if (mGuide) return; // a guide plays on, whatever happened
        // Two ends are possible: the last pass asked for is won, or a battle is lost when its pass
        // has reached the allowed number of tries. With a limit of 6, losing the sixth try stops
        // the run.
        if (mBattle.won && mBattle.pass >= mOptions.lastPass) {
            mReport.wonAll = true;
            mDone = true;
        } else if (!mBattle.won && mAttempts[mBattle.pass] >= mOptions.maxAttemptsPerPass) {
            mReport.stuck = "pass " + std::to_string(mBattle.pass) + " lost " +
                            std::to_string(mBattle.attempt) + " times in a row";
            mDone = true;
        }
    }

    // --- one key for the screen on show ---
    KeyCode decide() {
        Screen screen = currentScreen();
        if (screen == Screen::Factory && mScreen != Screen::Factory) {
            // A new visit (a new factory layer, which may sit where the last one was).
            mSkipUpgrade.assign(game::kTankTypes, false);
            mShoppingDone = false;
        }
        // Remembered at each decision, so the test above fires only on arrival in the factory and
        // not on every key pressed there.
        mScreen = screen;
        switch (screen) {
        case Screen::MainMenu:
            return mainMenu();
        case Screen::Factory:
            return factory();
        case Screen::Pass:
            return passSelection();
        case Screen::Recommend:
            return recommend();
        case Screen::Battle:
            return battle();
        // Screens without a rule get no key; the player waits until a known one appears.
        default:
            return KeyCode::None;
        }
    }

    KeyCode mainMenu() {
        std::string box = openBox();
        if (!box.empty()) return KeyCode::Back;
        int sel = intField(screenLayer(), "mSelectBtnIndex", 0);
        if (sel == 1) return KeyCode::DpadLeft;
        if (sel == 2) return KeyCode::DpadRight;
        return KeyCode::DpadCenter;
    }

    // Moves a selection that steps by one with Right (wrapping or not) towards `target`.
    static KeyCode towards(int now, int target) {
        // Gives OK on the target itself, so callers use it both to move and to confirm. From 1 to
        // 4 it gives Right at three decisions and OK at the fourth.
        if (now == target) return KeyCode::DpadCenter;
        return now < target ? KeyCode::DpadRight : KeyCode::DpadLeft;
    }

    // Open boxes are answered first, then the next purchase is selected, and when nothing more is
    // to be bought the selection goes to index 6, past the tanks 0 to 5.
    KeyCode factory() {
        mf::Layer* layer = screenLayer();
        std::string box = openBox();
        int sel = intField(layer, "mSelectIndex", 0);
        if (box == game::kUnLockBox) {
            if (MyBox::getInstance()->mBtnIndex != 0) return KeyCode::DpadLeft;
            // Noted when OK is sent. The price was weighed in nextPurchase() before the box was
            // opened, so it is not checked again here.
            mBought += "unlock " + std::to_string(sel) + "; ";
            return KeyCode::DpadCenter;
        }
        if (box == game::kUpLevelBox) {
            int price = upgradePriceShown(layer->getChildByName(game::kUpLevelBox));
            // The real price is known only now. With 600 diamonds, a price of 200 and a reserve of
            // 450, only 400 would be left, so the upgrade is refused. A price of 0 means that none
            // could be read.
            if (level(sel) >= game::kTankMaxLevel || price <= 0 || diamonds() - price < reserve(0)) {
                // Without this mark nextPurchase() would name the same tank again and the box
                // would open and close forever. The mark lasts until the next visit.
                mSkipUpgrade[static_cast<size_t>(sel)] = true;
                return KeyCode::Back;
            }
            if (intField(layer, "mUpLevelBoxIndex", 0) != 0) return KeyCode::DpadLeft;
            // The store still holds the old level here, since the key takes effect only after this
            // returns, hence the + 1.
            mBought += "tank " + std::to_string(sel) + " to level " + std::to_string(level(sel) + 1) + "; ";
            return KeyCode::DpadCenter;
        }
        if (!box.empty()) return KeyCode::Back;
        if (!mShoppingDone && mOptions.shop) {
            if (const Purchase* p = nextPurchase()) return towards(sel, p->type);
            // Once the list yields nothing, the rest of the visit only heads for the exit.
            mShoppingDone = true;
        }
        // Must be set before leaving, or passSelection() would send the player straight back.
        mShopped = true;
        return towards(sel, 6);
    }

    // The price the upgrade box asks, read from its label ("200钻石", "200 diamonds").
    static int upgradePriceShown(const mf::Node* box) {
        // Every failure to find a price ends as 0, which factory() treats as a reason to back out.
        if (!box) return 0;
        for (auto& child : box->getChildren())
            if (auto* label = dynamic_cast<const mf::Label*>(child.get())) {
                // The price label is known by the word for diamonds in the game's own texts. The
                // number has to stand first, because atoi stops at the first character that is not
                // a digit.
                const std::string& text = label->getString();
                if (text.find(game::words(game::Text::WordDiamond).str()) != std::string::npos)
                    return std::atoi(text.c_str());
            }
        return 0;
    }

    // The first purchase of the list still to make, if the diamonds allow it now; saving for it
    // rather than buying something further down.
    const Purchase* nextPurchase() const {
        for (const Purchase& p : kShoppingList) {
            size_t t = static_cast<size_t>(p.type);
            if (p.unlock) {
                if (unlocked(p.type)) continue;
                // The reserve includes one extra tank, as the newly opened type will want building
                // in the next battle. Too few diamonds gives null instead of a look further down
                // the list.
                return diamonds() - game::kTankUnlockPrice[t] >= reserve(1) ? &p : nullptr;
            }
            // Passed over, not waited for: a level of a tank that is locked, at its top level or
            // refused during this visit.
            if (!unlocked(p.type) || level(p.type) >= game::kTankMaxLevel || mSkipUpgrade[t]) continue;
            // Each list entry is one level; count how many of this type's entries are already done.
            int entriesUpTo = 0;
            // Both pointers are into the same array, so comparing them compares list positions; p
            // itself is included in the count.
            for (const Purchase& q : kShoppingList) {
                if (&q > &p) break;
                if (!q.unlock && q.type == p.type) ++entriesUpTo;
            }
            // For the second level entry of tank 3 the count is 2: at level 3 it is already done,
            // at level 2 it is due. At level 1 the first entry was due and the loop never got
            // here.
            if (level(p.type) > entriesUpTo) continue;
            // The exact price is not known before the box opens, so the dearest one is assumed;
            // factory() checks again with the real price.
            return diamonds() - kDearestUpgrade >= reserve(0) ? &p : nullptr;
        }
        return nullptr;
    }

    KeyCode passSelection() {
        mf::Layer* layer = screenLayer();
        if (!mShopped) return KeyCode::Back; // to the factory first
        // Pages and places both count from 1, six passes to a page: page 2, place 3 is pass 9.
        // With PassLevel at 11 that means Right twice, then OK.
        int page = intField(layer, "mPassPage", 1), index = intField(layer, "mSelectPassIndex", 1);
        int target = mChecker.storeInt("PassLevel", 1);
        return towards((page - 1) * 6 + index, target);
    }

    KeyCode recommend() {
        if (!openBox().empty()) return KeyCode::Back;
        // Up is repeated until index 2 is selected, and only then is OK sent.
        if (intField(screenLayer(), "mRecommendIndex", 0) != 2) return KeyCode::DpadUp;
        return KeyCode::DpadCenter;
    }

    // An open box decides the key before anything else; building and skills come only when no box
    // is open.
    KeyCode battle() {
        GameLayer* layer = battleLayer();
        MyBox* box = MyBox::getInstance();
        std::string open = openBox();
        if (open == game::kGameOverBox) {
            if (layer->mIsWin) {
                // The gift is asked for once per battle. The flag makes the next decision leave
                // with Back even if the box still stands on the same button.
                if (!mGiftAsked && box->mBtnIndex == 0) {
                    mGiftAsked = true;
                    return KeyCode::DpadCenter;
                }
                return KeyCode::Back; // to the menus
            }
            // At most three revives per battle, counted when OK is sent, so that a hopeless pass
            // cannot eat up all the diamonds.
            if (diamonds() >= game::kRevivePrice && mBattle.revives < 3) {
                if (box->mBtnIndex != 0) return KeyCode::DpadLeft;
                ++mBattle.revives;
                return KeyCode::DpadCenter;
            }
            return KeyCode::Back; // give up: the restart box
        }
        if (open == game::kExitBox) {
            if (layer->mExitFromGameOver == 0) return KeyCode::Back; // not ours: play on
            // After a defeat: to the menus, to spend what the battle earned (or the same pass again).
            int wanted = mOptions.restartAfterDefeat ? 0 : 1;
            if (box->mBtnIndex != wanted) return KeyCode::DpadRight;
            return KeyCode::DpadCenter;
        }
        if (open == game::kUseSkillBox) return box->mBtnIndex == 0 ? KeyCode::DpadCenter : KeyCode::DpadLeft;
        if (open == game::kUnLockBox) return KeyCode::Back;
        if (open == game::kCreateTankBox) {
            // If the box is still open after OK was sent, the tank was not built, and building is
            // given up for this battle. A box opened without a type in mind is just closed.
            if (mBuildOkSent || mBuildType < 0) {
                mBuildGivenUp = mBuildOkSent; // OK did not build: keep the diamonds for the fight
                mBuildOkSent = false;
                return KeyCode::Back;
            }
            // The box offers three types: 0 to 2 on the left slots, 3 to 5 on the right ones. Type
            // 4 is therefore at index 1.
            int wanted = mBuildType % 3;
            if (layer->mTankBoxIndex != wanted) return KeyCode::DpadRight;
            mBuildOkSent = true;
            return KeyCode::DpadCenter;
        }
        // With the box gone the OK has been dealt with; a flag left set would make the next tank's
        // box look like a failure.
        mBuildOkSent = false;
        if (!open.empty()) return KeyCode::Back;

        // Free play: first every tank owned, then skills when the castle is pressed.
        if (KeyCode k = build(*layer); k != KeyCode::None) return k;
        return skill(*layer);
    }

    KeyCode build(GameLayer& layer) {
        // Cleared first, so that a type chosen earlier cannot be built by mistake when nothing is
        // chosen now.
        mBuildType = -1;
        if (mBuildGivenUp || diamonds() < kBuildPrice) return KeyCode::None;
        int built = 0;
        for (int t = 0; t < game::kTankTypes; ++t)
            built += layer.mTankTypeBuilt[t] ? 1 : 0;
        if (built >= mOptions.maxTanks) return KeyCode::None;
        // Even slots take types 0 to 2 and odd slots types 3 to 5, each side tried from its
        // highest number down.
        static const int kLeftSlots[] = {4, 2, 0}, kRightSlots[] = {5, 3, 1};
        for (int t : {3, 1, 0, 4, 2, 5}) {
            // Each type is built at most once per battle. A type whose side has no free slot is
            // passed over for the next in the order.
            if (!unlocked(t) || layer.mTankTypeBuilt[t]) continue;
            for (int slot : t < 3 ? kLeftSlots : kRightSlots) {
                if (layer.mSlotBuilt[slot]) continue;
                mBuildType = t;
                // Moves towards the slot and presses OK on it; mBuildType carries the choice over
                // to the box, which battle() answers at a later decision.
                return towards(layer.mSelectIndex, slot);
            }
        }
        return KeyCode::None;
    }

    KeyCode skill(GameLayer& layer) {
        // Nothing is started while another skill is running or the battle stands still.
        if (TankSkill::getInstance()->getSkillState() || !layer.mGameRunning) return KeyCode::None;
        int near = 0, bossNear = 0;
        for (auto& m : layer.monsters()) {
            if (m->getPositionX() < 650) ++near;
            // Monster types from 9 up count as bosses and are noticed farther out, at 750 instead
            // of 650. One of them is enough to call for a skill; ordinary monsters must be three.
            if (m->getMonsterType() + 1 >= 10 && m->getPositionX() < 750) ++bossNear;
        }
        int hp = 0;
        for (auto& p : layer.mPersons)
            if (!p->getState()) hp += p->getPersonHp();
        // A skill needs its own tank on the field, and either a prop in stock or the diamonds to
        // pay for one.
        auto can = [&](int t) {
            return layer.mTankTypeBuilt[t] &&
                   (mChecker.storeInt(numbered("PropAmount-%d", t), 0) > 0 || diamonds() >= kSkillPrice);
        };
        int want = -1;
        // Among 0, 1 and 2 the first usable one is taken, but a later one with a prop in stock
        // replaces it, which saves diamonds. If 0 must be paid for and 1 and 2 are in stock, 2 is
        // chosen. Skill 3 is the fallback.
        if (near >= 3 || bossNear > 0) {
            for (int t : {0, 1, 2})
                if (can(t) && (want < 0 || mChecker.storeInt(numbered("PropAmount-%d", t), 0) > 0)) want = t;
            if (want < 0 && can(3)) want = 3;
        }
        // Used only when no attack skill was chosen: the standing defenders have 300 points or
        // fewer between them and a monster is near.
        if (want < 0 && hp > 0 && hp <= 300 && near > 0 && can(5)) want = 5;
        if (want < 0) return KeyCode::None;
        // The skills follow the six building slots in the same selection, so skill 2 is at index
        // 8.
        return towards(layer.mSelectIndex, 6 + want);
    }

    // The options are copied, but the checker and the report are held by reference and must
    // outlive the controller.
    const PlayerOptions mOptions;
    InvariantChecker& mChecker;
    PlayerReport& mReport;
    bool mGuide;
    uint64_t mFrame = 0, mBattleStart = 0;
    int mWait = 0;
    bool mDone = false;

    // Only compared and tested, never read through, since the layer it points to may already be
    // gone.
    GameLayer* mLayer = nullptr;
    BattleRecord mBattle;
    std::map<int, int> mAttempts;
    int mPersons = 3;
    bool mSkill = false, mGiftAsked = false, mBuildGivenUp = false, mBuildOkSent = false;
    int mBuildType = -1;

    Screen mScreen = Screen::None;
    std::vector<bool> mSkipUpgrade = std::vector<bool>(game::kTankTypes, false);
    bool mShoppingDone = false, mShopped = false;
    std::string mBought;
};

} // namespace

// Whoever calls this must keep calling the guide before each frame and run the checker itself;
// battles are appended to `report` as they end.
std::unique_ptr<Controller> makeGuide(const PlayerOptions& options, InvariantChecker& checker,
                                      PlayerReport& report) {
    return std::make_unique<PlayerController>(options, checker, report, true);
}

// The checker has to be told of the session before it starts and after it ends, with the
// controller living through all of it. The game's log is silenced for that time only.
PlayerReport runPlayer(const PlayerOptions& options) {
    PlayerReport report;
    InvariantChecker checker(options.store);
    mf::setLogSink([](const std::string&) {});
    checker.sessionStarting();
    PlayerController controller(options, checker, report);
    SessionOptions s;
    s.store = options.store;
    s.assets = options.assets;
    s.seed = options.seed;
    s.soundLog = options.soundLog;
    s.frameTimes = options.frameTimes;
    SessionResult r = runSession(s, controller);
    checker.sessionEnded();
    mf::setLogSink({});
    // A game that quits by itself replaces any earlier reason, unless the goal had already been
    // reached.
    if (r.endedByGame && !report.wonAll) report.stuck = "the game ended";
    report.faults = checker.faults();
    report.causes = checker.causes();
    return report;
}

std::string formatPlayerReport(const PlayerReport& r, const std::string& command) {
    std::ostringstream out;
    char buf[256];
    out << "# Scripted player: the whole game from a fresh store\n\n";
    out << "Made with:\n\n    " << command << "\n\n";
    int won = 0;
    double total = 0;
    for (auto& b : r.battles) {
        won += b.won ? 1 : 0;
        total += b.seconds;
    }
    std::snprintf(buf, sizeof buf, "%d battles, %d won; %.0f minutes of game time (%llu frames).\n",
                  int(r.battles.size()), won, total / 60, static_cast<unsigned long long>(r.frames));
    out << buf;
    out << (r.wonAll ? "Pass 20 was won.\n" : "Pass 20 was NOT won: " + r.stuck + ".\n");
    out << "Faults found by the ledger while playing: " << r.faults.size() << "\n";
    for (auto& [w, f] : r.faults)
        out << "- " << w << " (x" << f.count << ", first at frame " << f.firstFrame << ")\n";
    out << "\n| pass | try | result | game time | diamonds before | after | defenders lost | revives | "
           "skills | "
           "tanks | bought before |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (auto& b : r.battles) {
        // Rounded to whole seconds before the split, so 125.6 becomes 126 and prints as 2:06;
        // rounding the parts apart could print 60 seconds.
        int s = static_cast<int>(b.seconds + 0.5);
        std::snprintf(buf, sizeof buf, "| %d | %d | %s | %d:%02d | %d | %d | %d | %d | %d | %d | %s |\n",
                      b.pass, b.attempt, b.won ? "won" : "lost", s / 60, s % 60, b.diamondsBefore,
                      b.diamondsAfter, b.defendersLost, b.revives, b.skills, b.tanks, b.boughtBefore.c_str());
        out << buf;
    }
    out << "\nDiamond changes by cause:";
    for (auto& [c, n] : r.causes)
        out << " " << c << " " << n << ";";
    out << "\n";
    return out.str();
}

bool drawPlayerChart(const PlayerReport& r, const std::string& file) {
    // Two panels share the width: the diamonds from y 50 to 300 and the times from 370 to 590. In
    // cairo y grows downwards.
    const int w = 1000, h = 640, left = 80, right = 40, top = 50, mid = 330, bottom = 590;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // The winning battle of each pass, and the time of every battle of it.
    std::vector<const BattleRecord*> wins(game::kPassCount + 1, nullptr);
    std::vector<double> seconds(game::kPassCount + 1, 0);
    // Both maxima start at 1, so an empty report still gives a scale that can be divided by.
    int maxDiamonds = 1;
    double maxSeconds = 1;
    for (auto& b : r.battles) {
        if (b.pass < 1 || b.pass > game::kPassCount) continue;
        seconds[static_cast<size_t>(b.pass)] += b.seconds;
        // Points into the report's own list, which stays unchanged while the chart is drawn. If a
        // pass was won more than once, the last win is shown.
        if (b.won) wins[static_cast<size_t>(b.pass)] = &b;
        maxDiamonds = std::max({maxDiamonds, b.diamondsBefore, b.diamondsAfter});
    }
    for (double s : seconds)
        maxSeconds = std::max(maxSeconds, s);
    // The middle of a pass's column: with 20 passes a column is 44 wide and pass 1 sits at 80 + 22
    // = 102.
    auto x = [&](double pass) { return left + (pass - 0.5) * (w - left - right) / game::kPassCount; };
    auto text = [&](double tx, double ty, const std::string& s, double size) {
        cairo_set_font_size(cr, size);
        cairo_move_to(cr, tx, ty);
        cairo_show_text(cr, s.c_str());
    };
    // A round top for an axis: 1, 2 or 5 times a power of ten, split in four.
    auto niceTop = [](double v) {
        // The factors 2, 2.5 and 2 take the step through 1, 2, 5, 10 and so on. For 700 it stops
        // at 200, giving a top of 800; anything up to 4 gives 4.
        double step = 1;
        while (step * 4 < v)
            for (double f : {2.0, 2.5, 2.0})
                if ((step *= f) * 4 >= v) break;
        return step * 4;
    };
    auto axes = [&](int y0, int y1, double maxValue, const char* title) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, left, y0);
        cairo_line_to(cr, left, y1);
        cairo_line_to(cr, w - right, y1);
        cairo_stroke(cr);
        text(left, y0 - 12, title, 16);
        for (int i = 0; i <= 4; ++i) {
            double v = maxValue * i / 4, y = y1 - (y1 - y0) * i / 4.0;
            char b[32];
            // A small scale gets a decimal, so that its tick labels are not rounded to whole
            // numbers.
            std::snprintf(b, sizeof b, maxValue < 8 ? "%.1f" : "%.0f", v);
            text(8, y + 4, b, 12);
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
            cairo_move_to(cr, left + 1, y);
            cairo_line_to(cr, w - right, y);
            cairo_stroke(cr);
            // Back to black for the next tick's label, after the grey grid line.
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
        for (int p = 1; p <= game::kPassCount; ++p)
            text(x(p) - 6, y1 + 16, std::to_string(p), 12);
    };
    double dMax = niceTop(maxDiamonds);
    axes(top, mid - 30, dMax, "Diamonds when each pass was won: before the battle (blue), after it (orange)");
    auto dy = [&](double v) { return (mid - 30) - (mid - 30 - top) * v / dMax; };
    for (int series = 0; series < 2; ++series) {
        series == 0 ? cairo_set_source_rgb(cr, 0.15, 0.35, 0.8) : cairo_set_source_rgb(cr, 0.95, 0.5, 0.1);
        cairo_set_line_width(cr, 2.5);
        bool started = false;
        for (int p = 1; p <= game::kPassCount; ++p) {
            const BattleRecord* b = wins[static_cast<size_t>(p)];
            // A pass without a win gets no point; the line runs on from the last won pass to the
            // next one.
            if (!b) continue;
            double v = series == 0 ? b->diamondsBefore : b->diamondsAfter;
            started ? cairo_line_to(cr, x(p), dy(v)) : cairo_move_to(cr, x(p), dy(v));
            started = true;
        }
        // Stroking also clears the path, so the dots drawn next are not joined to the line.
        cairo_stroke(cr);
        for (int p = 1; p <= game::kPassCount; ++p)
            if (const BattleRecord* b = wins[static_cast<size_t>(p)]) {
                cairo_arc(cr, x(p), dy(series == 0 ? b->diamondsBefore : b->diamondsAfter), 4, 0, 6.2832);
                cairo_fill(cr);
            }
    }
    // The tallest bar sets the scale, with the tries on passes never won included.
    double sMax = niceTop(maxSeconds / 60);
    axes(mid + 40, bottom, sMax, "Game time per pass in minutes, all tries (grey: passes not won)");
    for (int p = 1; p <= game::kPassCount; ++p) {
        double m = seconds[static_cast<size_t>(p)] / 60;
        if (m <= 0) continue;
        wins[static_cast<size_t>(p)] ? cairo_set_source_rgb(cr, 0.2, 0.6, 0.3)
                                     : cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        // The panel is 220 high, so 10 minutes on a scale of 20 give a bar of 110, drawn upwards
        // from the bottom line.
        double bh = (bottom - mid - 40) * m / sMax;
        cairo_rectangle(cr, x(p) - 14, bottom - bh, 28, bh);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(w / 2 - 20, h - 12, "pass", 14);
    // Only the drawing context ends here; the surface keeps the picture and is released after it
    // has been written.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace whole
