// GameData over the key-value store: keys, types and defaults of all the game's progress.
#include "data/GameData.h"

#include "data/GameTables.h"
#include "data/Numbered.h"
#include "engine/core/EngineState.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using mf::KeyValueStore;
using mf::StoreType;

constexpr int kHurtPerLevel = 5;
constexpr int kSpeedPerLevel = 3;

KeyValueStore& store() {
    return KeyValueStore::getInstance();
}

// "<family>-<n>" with n a type or prop index 0 to 5 written without leading zeros.
bool isNumberedKey(const std::string& key, const std::string& family) {
    if (key.size() != family.size() + 2 || key.compare(0, family.size(), family) != 0 ||
        key[family.size()] != '-')
        return false;
    char c = key.back();
    return c >= '0' && c < '0' + game::kTankTypes;
}

// GameData checks no ranges (callers pass tank types 0 to 5); a type outside the table just has no
// base value rather than reading past it.
int baseOf(const std::array<int, game::kTankTypes>& table, int type) {
    return type >= 0 && type < game::kTankTypes ? table[static_cast<size_t>(type)] : 0;
}

// A stored number is outside input: where it indexes a table or decides a pass it is brought into
// range when read, with one line naming the key and the value. In-range values pass unchanged.
int readInRange(const std::string& key, int def, int lo, int hi) {
    int v = store().getInt(key, def);
    if (v >= lo && v <= hi) return v;
    int used = std::clamp(v, lo, hi);
    mf::logOnce("range:" + key + "=" + std::to_string(v),
                "store: \"" + key + "\" holds " + std::to_string(v) + ", outside " + std::to_string(lo) +
                    " to " + (hi == INT_MAX ? std::string("any") : std::to_string(hi)) + "; using " +
                    std::to_string(used));
    return used;
}

// A gain stops at the largest amount rather than wrapping round to a negative one (which reads as 0).
int saturatingAdd(int amount, int gain) {
    return gain > 0 && amount > INT_MAX - gain ? INT_MAX : amount + gain;
}

} // namespace

GameData::GameData() {
    store().setBool(numbered("TankState-%d", 0), true);
}

GameData* GameData::getInstance() {
    return &mf::EngineState::held<GameData>([] { return std::unique_ptr<GameData>(new GameData()); });
}

std::optional<StoreType> GameData::keyType(const std::string& key) {
    if (isNumberedKey(key, "TankState")) return StoreType::Bool;
    for (const char* family : {"TankLevel", "TankHurt", "TankSpeed", "PropAmount"})
        if (isNumberedKey(key, family)) return StoreType::Int;
    for (const char* k : {"PassLevel", "NowSelectPass", "DiamondAmount", "EnterStartSceneState", "NowDay"})
        if (key == k) return StoreType::Int;
    for (const char* k : {"TeachSkill", "ReceivedDiamondState"})
        if (key == k) return StoreType::Bool;
    return std::nullopt;
}

bool GameData::getTankState(int type) {
    return store().getBool(numbered("TankState-%d", type), false);
}
void GameData::setTankState(int type, bool unlocked) {
    store().setBool(numbered("TankState-%d", type), unlocked);
}

int GameData::getTankLevel(int type) {
    return readInRange(numbered("TankLevel-%d", type), 1, 1, game::kTankMaxLevel);
}
void GameData::setTankLevel(int type, int level) {
    store().setInt(numbered("TankLevel-%d", type), level);
}

int GameData::getTankHurt(int type) {
    int def = baseOf(game::kTankBaseHurt, type) + kHurtPerLevel * getTankLevel(type);
    return store().getInt(numbered("TankHurt-%d", type), def);
}

int GameData::getTankSpeed(int type) {
    int def = baseOf(game::kTankBaseSpeed, type) - kSpeedPerLevel * getTankLevel(type);
    return store().getInt(numbered("TankSpeed-%d", type), def);
}

int GameData::getPropAmount(int index) {
    return readInRange(numbered("PropAmount-%d", index), 0, 0, INT_MAX);
}
void GameData::setPropAmount(int index, int amount) {
    store().setInt(numbered("PropAmount-%d", index), amount);
}
int GameData::addPropAmount(int index, int gain) {
    Transaction readAndWrite;
    const int amount = saturatingAdd(getPropAmount(index), gain);
    setPropAmount(index, amount);
    return amount;
}

int GameData::getPassLevel() {
    return readInRange("PassLevel", 1, 1, game::kPassCount);
}
void GameData::setPassLevel(int level) {
    store().setInt("PassLevel", level);
}

int GameData::getNowSelectPass() {
    return readInRange("NowSelectPass", 1, 1, game::kPassCount);
}
void GameData::setNowSelectPass(int pass) {
    store().setInt("NowSelectPass", pass);
}

int GameData::getDiamondAmount() {
    return readInRange("DiamondAmount", 1000, 0, INT_MAX);
}
void GameData::setDiamondAmount(int amount) {
    store().setInt("DiamondAmount", amount);
}
int GameData::addDiamondAmount(int gain) {
    Transaction readAndWrite; // no other user's change lands between the read and the write
    const int amount = saturatingAdd(getDiamondAmount(), gain);
    setDiamondAmount(amount);
    return amount;
}
bool GameData::spendDiamonds(int price) {
    Transaction together; // nothing can change the amount between the check and the charge
    const int amount = getDiamondAmount();
    if (amount < price) return false;
    setDiamondAmount(amount - price);
    return true;
}

int GameData::getEnterStartSceneState() {
    return store().getInt("EnterStartSceneState", 0);
}
void GameData::setEnterStartSceneState(int state) {
    store().setInt("EnterStartSceneState", state);
}

bool GameData::getTeachSkillState() {
    return store().getBool("TeachSkill", true);
}
void GameData::setTeachSkillState() {
    store().setBool("TeachSkill", false);
}

bool GameData::getReceivedDiamondState() {
    return store().getBool("ReceivedDiamondState", false);
}
void GameData::setReceivedDiamondState(bool received) {
    store().setBool("ReceivedDiamondState", received);
}

int GameData::getNowDay() {
    return store().getInt("NowDay", 0);
}
void GameData::setNowDay(int day) {
    store().setInt("NowDay", day);
}

bool GameData::progressNotKeptNoticeDue() {
    return store().volatileNoticeDue();
}
bool GameData::progressNotKept() {
    return store().isVolatile();
}
