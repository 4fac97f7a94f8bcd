// The game's bookkeeping checked after every frame: diamonds, props and the pass level stay in
// range; every change of the diamonds is paired with its cause (a tank, a skill, an unlock, a level,
// props, a revive, a kill, a gift) and every such cause with its payment; the screens show what
// the store holds; and the store on disk holds what the game wrote.
#pragma once
#include "engine/io/KeyValueStore.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
class GameLayer;

namespace whole {

struct Fault {
    std::string what;
    uint64_t firstSession = 0, firstFrame = 0;
    long count = 0;
};

class InvariantChecker {
  public:
    explicit InvariantChecker(std::string storeFile);
    ~InvariantChecker();
    InvariantChecker(const InvariantChecker&) = delete;
    InvariantChecker& operator=(const InvariantChecker&) = delete;

    // A new run of the game is about to launch: the store on disk is where it starts from.
    void sessionStarting();
    // What frame `frame` left behind (frame 0: the launch). Call before the next frame runs.
    void afterFrame(uint64_t frame);
    // The run has ended; writes made while it wound down are checked without a screen.
    void sessionEnded();

    // Writes every store write, with its session and frame, to `out` (nothing: stop).
    void traceWrites(std::FILE* out) { mTrace = out; }
    // Notes a fault found by the caller (a soft-lock, a restart that did not open).
    void fault(const std::string& what);
    const std::map<std::string, Fault>& faults() const { return mFaults; }
    // Diamond changes by cause, over all sessions.
    const std::map<std::string, long>& causes() const { return mCauses; }
    int diamonds() const;
    int storeInt(const std::string& key, int def) const;
    bool storeBool(const std::string& key, bool def) const;

  private:
    struct Write {
        std::string key;
        std::optional<mf::StoreValue> before;
        mf::StoreValue after;
    };
    struct MonsterSeen {
        const void* id;
        int type; // 1..12
        int floor;
        float x;
    };
    // One cause of a diamond change found in a frame; no amount means "any spend" (a level up).
    struct Cause {
        std::string name;
        std::optional<int> amount;
        bool mustPay = true; // false: may have been free (a monster entering the castle, unknown)
        int group = -1;      // causes of one group are guesses for one event: one pays, all are done
        bool used = false;
    };

    void onWrite(const std::string& key, const mf::StoreValue& value);
    void battleCauses(GameLayer* layer, int propUses, std::vector<Cause>& causes);
    void checkScreens();
    int upgradePriceShown();
    void checkDisk();
    std::map<std::string, mf::StoreValue> readDisk();

    std::string mFile;
    std::FILE* mTrace = nullptr;
    sqlite3* mDisk = nullptr;
    std::map<std::string, mf::StoreValue> mMirror;
    std::vector<Write> mWrites;
    uint64_t mSession = 0, mFrame = 0;
    std::map<std::string, Fault> mFaults;
    std::map<std::string, long> mCauses;

    // What the battle showed after the previous frame.
    const GameLayer* mPrevLayer = nullptr;
    std::vector<MonsterSeen> mPrevMonsters;
    int mPrevTanks = 0, mPrevProduced = 0, mPrevWave = 0;
    bool mPrevSkill = false, mPrevTeachBox = false;
    int mShownUpgradePrice = 0; // the factory's upgrade box after the previous frame, if open
};

} // namespace whole
