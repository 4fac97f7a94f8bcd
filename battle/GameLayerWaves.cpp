// Waves and spawning: the production list of a wave, boss first, floor choice, one monster every 3 s.
#include "app/NodeBuilders.h"
#include "battle/BattleLayout.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/MonsterTable.h"
#include "battle/WaveTable.h"
#include "data/GameData.h"
#include "data/Sounds.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"

#include <array>
#include <string>

using namespace game;

namespace {

// The floor rule by which defenders still stand: a random floor in [low, high], with 2 replaced by
// 1 where floor 2's defender has fallen but the floors around it stand.
struct FloorRule {
    int low, high;
    bool twoBecomesOne;
};
// Indexed by (floor 1 stands) | (floor 2 stands) << 1 | (floor 3 stands) << 2.
constexpr std::array<FloorRule, 8> kFloorRules = {{
    {1, 1, false}, // all fallen
    {1, 1, false}, // only floor 1 stands
    {1, 2, false}, // only floor 2
    {1, 2, false}, // floors 1 and 2
    {1, 3, false}, // only floor 3
    {1, 3, true},  // floors 1 and 3
    {1, 3, false}, // floors 2 and 3
    {1, 3, false}, // all stand
}};

} // namespace

void GameLayer::getMaxMonsterAmount() {
    mMaxMonsterAmount = 0;
    mProductMonsterAmount = 0;
    mHaveBoss = false;
    mTempMonsterTypeLists.clear();
    for (int i = 0; i < kWaveSlots; ++i) {
        int v = waveSlot(mNowSelectPass, mNowWellen, i);
        if (v == 0) continue;
        if (v >= kFirstBossType) {
            if (mHaveBoss) continue; // at most one boss per wave
            mHaveBoss = true;
        }
        mTempMonsterTypeLists.push_back(v);
        ++mMaxMonsterAmount;
    }
    mRandomProduct = mMaxMonsterAmount > 3;
    mf::log(" ----- mMaxMonsterAmount ---- %d ---- mRandomProduct = %d ---- ", mMaxMonsterAmount,
            mRandomProduct ? 1 : 0);
    sortMonster();
    createMonster(0);
}

void GameLayer::sortMonster() {
    for (size_t i = 0; i < mTempMonsterTypeLists.size(); ++i) {
        if (mTempMonsterTypeLists[i] < kFirstBossType) continue;
        int boss = mTempMonsterTypeLists[i];
        mTempMonsterTypeLists.erase(mTempMonsterTypeLists.begin() + static_cast<long>(i));
        mTempMonsterTypeLists.insert(mTempMonsterTypeLists.begin(), boss);
        break;
    }
    for (size_t i = 0; i < mTempMonsterTypeLists.size(); ++i)
        mf::log(" ----- mTempMonsterTypeLists.at(%d) = %d ---- ", static_cast<int>(i),
                mTempMonsterTypeLists[i]);
}

int GameLayer::getMonsterFloor() {
    if (!mRandomProduct) return 1;
    int standing = 0;
    for (int f = 1; f <= 3; ++f) {
        if (defenderStands(f - 1)) standing |= 1 << (f - 1);
    }
    const FloorRule& rule = kFloorRules[standing];
    if (rule.low == rule.high) return rule.low;
    int floor = mf::randomInt(rule.low, rule.high);
    return rule.twoBecomesOne && floor == 2 ? 1 : floor;
}

void GameLayer::createMonster(float) {
    if (mProductMonsterAmount < mMaxMonsterAmount) {
        int floor = getMonsterFloor();
        int type = mTempMonsterTypeLists[static_cast<size_t>(mProductMonsterAmount)];
        auto monster = Monster::createMonster(type, floor);
        if (!monster) return;
        const FloorPoint& spawn = kConveyTargets[static_cast<size_t>(floor - 1)];
        monster->setPosition(spawn.x, spawn.y);
        monster->convey();
        mMonsters.push_back(monster);
        ++mProductMonsterAmount;
        addChild(monster, 0);
        if (type >= kFirstBossType) playSound(Sound::BossArrives);

        GameData* data = GameData::getInstance();
        if (mMonsters.size() >= 4 && data->getPassLevel() == 1 && data->getTeachSkillState() &&
            mGameRunning) {
            data->setTeachSkillState();
            if (mTankTypeBuilt[0])
                selectCaseAction();
            else
                showBuildFirstTip(0);
        }
        return;
    }
    if (!mMonsters.empty()) return; // the wave is still on the field
    unschedule("createMonster");
    int waves = waveCount(mNowSelectPass);
    if (mNowWellen < waves) {
        ++mNowWellen;
        playSound(Sound::WaveBanner);
        nodes::setBitmapText(this, "WellenLabel", wellenText());
        if (mNowWellen == waves) showLastWaveBanner();
        getMaxMonsterAmount();
        schedule("createMonster", kProductionSeconds, [this](float dt) { createMonster(dt); });
        return;
    }
    victory();
}
