// The per-frame ledger: store writes heard as they happen, paired with what the screens show.
#include "tools/player/Invariants.h"

#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/TankSkill.h"
#include "data/GameTables.h"
#include "data/Numbered.h"
#include "data/Texts.h"
#include "engine/render/Label.h"
#include "tools/player/GameView.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace whole {

namespace {

// Stands in for the balance while the store has no DiamondAmount, both in diamonds() and as the
// value before a first write, so a first write of 1000 counts as no change.
constexpr int kStartDiamonds = 1000;
// The disk is compared after every frame with writes, and at least this often.
constexpr uint64_t kDiskEvery = 600;

// "TankState-3" → 3 for the family "TankState"; -1 for any other key.
int indexOf(const std::string& key, const char* family) {
    // The key must be exactly one character longer than the family and its dash, so "TankState-12"
    // gives -1. That size check also guarantees that back() has a character to read.
    std::string f = std::string(family) + "-";
    if (key.size() != f.size() + 1 || key.compare(0, f.size(), f) != 0) return -1;
    char c = key.back();
    return c >= '0' && c < '0' + game::kTankTypes ? c - '0' : -1;
}

int64_t valueOr(const std::optional<mf::StoreValue>& v, int64_t def) {
    return v ? v->value : def;
}

// Each type adds at most one, however many children share its name, so the result runs from 0 to
// kTankTypes.
int tanksOn(const GameLayer* layer) {
    int n = 0;
    for (int t = 0; t < game::kTankTypes; ++t)
        if (layer->getChildByName(numbered("Tank-%d", t))) ++n;
    return n;
}

} // namespace

InvariantChecker::InvariantChecker(std::string storeFile) : mFile(std::move(storeFile)) {
    // The callback keeps a raw this, so the checker must stay at one address and take the callback
    // off again in its destructor.
    mf::KeyValueStore::setWriteObserver(
        [this](const std::string& key, const mf::StoreValue& value) { onWrite(key, value); });
}

InvariantChecker::~InvariantChecker() {
    mf::KeyValueStore::setWriteObserver({});
    if (mDisk) sqlite3_close(mDisk);
}

// Reads the mirror, not the disk, so writes of the running frame are already in it. A value stored
// under another type counts as absent and gives def.
int InvariantChecker::storeInt(const std::string& key, int def) const {
    auto it = mMirror.find(key);
    return it == mMirror.end() || it->second.type != mf::StoreType::Int ? def
                                                                        : static_cast<int>(it->second.value);
}

bool InvariantChecker::storeBool(const std::string& key, bool def) const {
    auto it = mMirror.find(key);
    return it == mMirror.end() || it->second.type != mf::StoreType::Bool ? def : it->second.value != 0;
}

int InvariantChecker::diamonds() const {
    return storeInt("DiamondAmount", kStartDiamonds);
}

// The text itself is the key: the same words again only raise the count and keep the first session
// and frame, while a text with another number in it becomes an entry of its own.
void InvariantChecker::fault(const std::string& what) {
    Fault& f = mFaults[what];
    if (f.count++ == 0) {
        f.what = what;
        f.firstSession = mSession;
        f.firstFrame = mFrame;
    }
}

std::map<std::string, mf::StoreValue> InvariantChecker::readDisk() {
    std::map<std::string, mf::StoreValue> out;
    // The connection is opened on first need and kept for later calls. SQLite can hand back a
    // handle even when opening fails, so it is closed here, and the null pointer makes the next
    // call try again.
    if (!mDisk && sqlite3_open_v2(mFile.c_str(), &mDisk, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(mDisk);
        mDisk = nullptr;
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mDisk, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        // A file that is not yet a store (the game has not written) reads as empty.
        sqlite3_close(mDisk);
        mDisk = nullptr;
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        mf::StoreValue v;
        v.type = sqlite3_column_int(st, 1) == 0 ? mf::StoreType::Bool : mf::StoreType::Int;
        v.value = sqlite3_column_int64(st, 2);
        // SQLite's text pointer lasts only until the next step, and the map's string key copies it
        // in time. A row with a null key is skipped.
        if (k) out[k] = v;
    }
    sqlite3_finalize(st);
    return out;
}

void InvariantChecker::sessionStarting() {
    // Faults and cause counts carry on over sessions; only the state of one run is reset. The
    // mirror is reloaded from disk because the new run starts from there. The tank, monster and
    // wave counts can stay stale, since battleCauses reads them only when the layer is the one
    // seen before, and mPrevLayer is now null.
    ++mSession;
    mFrame = 0;
    if (mDisk) sqlite3_close(mDisk);
    mDisk = nullptr;
    mMirror = readDisk();
    mWrites.clear();
    mPrevLayer = nullptr;
    mPrevMonsters.clear();
    mPrevSkill = mPrevTeachBox = false;
    mShownUpgradePrice = 0;
}

void InvariantChecker::onWrite(const std::string& key, const mf::StoreValue& value) {
    // The old value has to be copied before the mirror is overwritten. Several writes to one key
    // in a frame each get their own entry, each starting where the last one ended.
    std::optional<mf::StoreValue> before;
    if (auto it = mMirror.find(key); it != mMirror.end()) before = it->second;
    mMirror[key] = value;
    mWrites.push_back({key, before, value});
    // mFrame moves on only in afterFrame, so while frame 8 runs it still holds 7; hence the added
    // 1.
    if (mTrace)
        std::fprintf(mTrace, "session %llu frame %llu: %s = %lld\n",
                     static_cast<unsigned long long>(mSession), static_cast<unsigned long long>(mFrame + 1),
                     key.c_str(), static_cast<long long>(value.value));
    // Ranges are checked at each write, so a balance that dips below 0 and recovers within the
    // same frame is still caught.
    if (key == "DiamondAmount" && value.value < 0)
        fault("diamonds below 0 (" + std::to_string(value.value) + ")");
    if (indexOf(key, "PropAmount") >= 0 && value.value < 0) fault(key + " below 0");
    if (key == "PassLevel" && (value.value < 1 || value.value > game::kPassCount))
        fault("PassLevel outside 1..20 (" + std::to_string(value.value) + ")");
}

// Finds causes by comparing the battle with the snapshot of the previous frame, then replaces that
// snapshot. Counts of another layer mean nothing here, so a layer seen for the first time only has
// its snapshot taken.
void InvariantChecker::battleCauses(GameLayer* layer, int propUses, std::vector<Cause>& causes) {
    bool same = layer && layer == mPrevLayer;
    std::vector<MonsterSeen> now;
    int tanks = 0, produced = 0, wave = 0;
    bool skill = TankSkill::getInstance()->getSkillState();
    bool teachBox = false;
    if (layer) {
        for (auto& m : layer->monsters())
            now.push_back({m.get(), m->getMonsterType() + 1, m->getMonsterFloor(), m->getPositionX()});
        tanks = tanksOn(layer);
        produced = layer->mProductMonsterAmount;
        wave = layer->mNowWellen;
        teachBox = layer->getChildByName("UseSkillBox") != nullptr;
    }
    if (same) {
        // Going from 2 tanks to 4 adds two causes, each to be matched by its own diamond write; a
        // falling count adds none.
        for (int i = mPrevTanks; i < tanks; ++i)
            causes.push_back({"tank built", -game::kTankPrice[0]});
        bool started = skill && !mPrevSkill;
        // The teaching box's skill is free. A skill starting as the box closes is that one only when
        // nothing paid for it: in one frame the box may be cancelled and a skill fired with a prop or
        // diamonds.
        bool mayBeTaught = started && mPrevTeachBox && !teachBox;
        // A skill start with one prop used gives 0, as the prop paid. A start without a prop gives
        // 1 and needs diamonds, and a prop used without a start gives -1.
        int paid = (started ? 1 : 0) - propUses;
        if (paid > 0) causes.push_back({"skill without a prop", -game::kTankPrice[0], !mayBeTaught});
        if (paid < 0) fault("a prop was spent without a skill starting");

        // Monsters that left: killed (paid) or into the castle over a fallen top floor (free).
        int spawned = wave == mPrevWave ? produced - mPrevProduced : produced;
        // Counts the monsters whose address was not there a frame ago. If the produced count went
        // from 7 to 9 but only one address is new, one spawn is unaccounted for and the last loop
        // adds one pair of guesses for it.
        int fresh = 0;
        for (auto& m : now)
            if (std::none_of(mPrevMonsters.begin(), mPrevMonsters.end(),
                             [&](auto& p) { return p.id == m.id; }))
                ++fresh;
        bool topFallen = !layer->getChildByName("Person-2");
        for (auto& p : mPrevMonsters) {
            if (std::any_of(now.begin(), now.end(), [&](auto& m) { return m.id == p.id; })) continue;
            const game::MonsterStats* stats = game::monsterStats(p.type);
            int reward = stats ? stats->reward : 0;
            causes.push_back({"monster killed", reward, !(p.floor == 3 && topFallen)});
        }
        // A new monster at the address of one that left hides that one: it may have paid either reward.
        for (int i = fresh; i < spawned; ++i) {
            // Both guesses share group i, so a gain of 10 uses up the 15 as well. Neither has to
            // pay, so an unmatched pair is no fault.
            causes.push_back({"monster killed", 10, false, i});
            causes.push_back({"monster killed", 15, false, i});
        }
    } else if (propUses > 0) {
        // The first frame of a new battle layer comes here too, so a prop spent in it is also
        // reported.
        fault("a prop was spent outside a battle");
    }
    // The snapshot is replaced last because everything above compares against the old one. Without
    // a battle it stores null, so the next battle starts as a new layer.
    mPrevLayer = layer;
    mPrevMonsters = std::move(now);
    mPrevTanks = tanks;
    mPrevProduced = produced;
    mPrevWave = wave;
    mPrevSkill = skill;
    mPrevTeachBox = teachBox;
}

// Works in a fixed order: the frame's writes become causes, the battle adds its own, diamond
// writes are paired with them, and what stays unpaired on either side is a fault. Screens and disk
// are compared after that, and the writes are dropped at the end so that they count for one frame
// only.
void InvariantChecker::afterFrame(uint64_t frame) {
    mFrame = frame;
    std::vector<Cause> causes;
    int propUses = 0, reviveProps2 = 0, reviveProps5 = 0;
    for (const Write& w : mWrites) {
        if (w.key == "NowDay" && valueOr(w.before, 0) != w.after.value)
            causes.push_back({"daily gift", game::kDailyGift});
        if (w.key == "ReceivedDiamondState" && valueOr(w.before, 0) == 0 && w.after.value != 0)
            causes.push_back({"victory gift", game::kVictoryGift});
        // Type 0 is left out because it is open from the start and has no unlock to pay for.
        if (int t = indexOf(w.key, "TankState"); t > 0 && valueOr(w.before, 0) == 0 && w.after.value != 0)
            causes.push_back({"tank unlocked", -game::kTankUnlockPrice[static_cast<size_t>(t)]});
        if (int t = indexOf(w.key, "TankLevel"); t >= 0) {
            // A missing level counts as 1, so a first write of 3 is two level-ups and adds two
            // causes.
            int64_t up = w.after.value - valueOr(w.before, 1);
            for (int64_t i = 0; i < up; ++i)
                // The upgrade box on show names its price; without it, any spend goes with a level.
                causes.push_back({"tank upgraded", mShownUpgradePrice > 0
                                                       ? std::optional<int>(-mShownUpgradePrice)
                                                       : std::nullopt});
            if (up < 0) fault(w.key + " went down");
        }
        if (int k = indexOf(w.key, "PropAmount"); k >= 0) {
            int64_t d = w.after.value - valueOr(w.before, 0);
            // The size of the step tells what happened: -1 is a use, a rise by a multiple of 3 is
            // that many purchases (6 makes two) if the skill is on offer, and +1 on skill 2 or 5
            // is half of a revive.
            if (d == -1) {
                ++propUses;
            } else if (k < game::kPropOffers && d > 0 && d % 3 == 0) {
                for (int64_t i = 0; i < d / 3; ++i)
                    causes.push_back({"props bought", -game::kPropPrices[static_cast<size_t>(k)]});
            } else if (d == 1 && (k == 2 || k == 5)) {
                ++(k == 2 ? reviveProps2 : reviveProps5);
            } else if (d != 0) {
                fault(w.key + " changed by " + std::to_string(d));
            }
        }
    }
    if (reviveProps2 != reviveProps5) fault("a revive gave one prop but not the other");
    // One revive is charged per pair of props; an unpaired prop has already been reported above.
    for (int i = 0; i < std::min(reviveProps2, reviveProps5); ++i)
        causes.push_back({"revive", -game::kRevivePrice});
    // Must follow the loop over the writes, which counts propUses, and come before the pairing,
    // which needs the full list of causes.
    battleCauses(battleLayer(), propUses, causes);

    // Pair each diamond write with one cause: exact causes first, then those that may be free.
    int64_t diamonds = kStartDiamonds;
    bool first = true;
    for (const Write& w : mWrites) {
        if (w.key != "DiamondAmount") continue;
        // Each later write is measured from the one before it, so 1000, 950, 960 gives -50 and
        // +10, two changes with a cause each instead of a single -40.
        int64_t before = first ? valueOr(w.before, kStartDiamonds) : diamonds;
        first = false;
        diamonds = w.after.value;
        int64_t d = diamonds - before;
        if (d == 0) continue;
        // A cause without an amount accepts any loss but no gain. The result points into causes,
        // so nothing may be added to that list while pairing runs.
        auto match = [&](bool mustPay) -> Cause* {
            for (Cause& c : causes)
                if (!c.used && c.mustPay == mustPay && (c.amount ? *c.amount == d : d < 0)) return &c;
            return nullptr;
        };
        // With a certain kill and a guessed one both worth 10 and a single gain of 10, the certain
        // kill must get it; otherwise it would be left over and reported as unpaid.
        Cause* c = match(true);
        if (!c) c = match(false);
        if (!c) {
            fault("diamonds changed by " + std::to_string(d) + " with no cause on " + screenState());
            continue;
        }
        c->used = true;
        ++mCauses[c->name];
        // Ungrouped causes all carry -1, so without this test one match would mark every one of
        // them as used.
        if (c->group >= 0)
            for (Cause& o : causes)
                if (o.group == c->group) o.used = true;
    }
    for (const Cause& c : causes)
        if (!c.used && c.mustPay) fault(c.name + " without its diamonds on " + screenState());

    checkScreens();
    // Refreshed only after the pairing, so a level bought in this frame is matched with the price
    // that was on show before it.
    mShownUpgradePrice = upgradePriceShown();
    // Frame 0 also meets the second condition, so the launch is compared even when it wrote
    // nothing.
    if (!mWrites.empty() || frame % kDiskEvery == 0) checkDisk();
    mWrites.clear();
}

// No causes are gathered here, so any real change of the balance is a fault; rewriting the same
// value is not.
void InvariantChecker::sessionEnded() {
    for (const Write& w : mWrites)
        if (w.key == "DiamondAmount" && valueOr(w.before, kStartDiamonds) != w.after.value)
            fault("diamonds changed while the game was ending");
    mWrites.clear();
    checkDisk();
    if (mDisk) sqlite3_close(mDisk);
    mDisk = nullptr;
}

int InvariantChecker::upgradePriceShown() {
    mf::Layer* layer = screenLayer();
    mf::Node* box =
        layer && layer->getName() == "FactoryLayer" ? layer->getChildByName("UpLevelBox") : nullptr;
    // 0 stands for no price on show, and afterFrame then accepts any loss as payment for a level.
    if (!box) return 0;
    // The box's price reads like "200钻石", "200 diamonds".
    for (auto& child : box->getChildren())
        if (auto* label = dynamic_cast<const mf::Label*>(child.get()))
            if (label->getString().find(game::words(game::Text::WordDiamond).str()) != std::string::npos)
                return std::atoi(label->getString().c_str());
    return 0;
}

void InvariantChecker::checkScreens() {
    mf::Scene* scene = runningScene();
    if (!scene) return;
    std::string shown = std::to_string(diamonds());
    for (auto& child : scene->getChildren()) {
        mf::Node* layer = child.get();
        const std::string& name = layer->getName();
        // A layer without the label is simply not checked. The comparison is by text, so the label
        // must hold the bare number.
        if (auto text = labelText(layer, "DiamondLabel"); text && *text != shown)
            fault(name + " shows " + *text + " diamonds, the store holds " + shown);
        for (int k = 0; k < game::kTankTypes; ++k) {
            auto text = labelText(layer, numbered(game::kPropLabel, k));
            std::string props = std::to_string(storeInt(numbered("PropAmount-%d", k), 0));
            if (text && *text != props)
                fault(name + " shows " + *text + " props of skill " + std::to_string(k) +
                      ", the store holds " + props);
        }
        if (name == "FactoryLayer") {
            for (int t = 0; t < game::kTankTypes; ++t) {
                // An unlocked tank must have no lock, and its level label, if there is one, must
                // match the store. A locked tank must have the lock and no level label.
                bool unlocked = t == 0 || storeBool(numbered("TankState-%d", t), false);
                std::string level = "Lv:" + std::to_string(storeInt(numbered("TankLevel-%d", t), 1));
                auto text = labelText(layer, numbered("LevelLabel-%d", t));
                bool lock = layer->getChildByName(numbered("LockSprite-%d", t)) != nullptr;
                if (unlocked && (lock || (text && *text != level)))
                    fault("the factory shows tank " + std::to_string(t) + " locked or at another level");
                if (!unlocked && (text || !lock))
                    fault("the factory shows locked tank " + std::to_string(t) + " open");
            }
        }
        if (name == "PassLayer") {
            // PassLevel is the first pass not yet won: at 4, passes 1 to 3 need a star wherever
            // their number label is present, and from 4 on a star is a fault.
            int level = storeInt("PassLevel", 1);
            for (int n = 1; n <= game::kPassCount; ++n) {
                bool star = layer->getChildByName(numbered("PassStarNumber-%d", n)) != nullptr;
                if (star && n >= level) fault("the pass selection shows a star on a pass not yet won");
                if (layer->getChildByName(numbered("PassNumberLabel-%d", n)) && n < level && !star)
                    fault("the pass selection shows a won pass without its star");
            }
        }
    }
}

void InvariantChecker::checkDisk() {
    std::map<std::string, mf::StoreValue> disk = readDisk();
    if (disk == mMirror) return;
    // Looks both ways: first for mirror entries that are absent from the disk or differ there,
    // then for disk keys the mirror lacks. The mirror began as a copy of the disk, so such a key
    // appeared without passing through onWrite.
    for (auto& [key, v] : mMirror) {
        auto it = disk.find(key);
        if (it == disk.end() || it->second.value != v.value)
            fault("the store file lacks the written " + key + "=" + std::to_string(v.value));
    }
    for (auto& [key, v] : disk)
        if (!mMirror.count(key)) fault("the store file holds " + key + " that the game never wrote");
}

} // namespace whole
