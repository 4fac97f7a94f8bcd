// GameData over a real store file: defaults, derived tank statistics, type 0 always unlocked, key types,
// diamond gains and spends.
#include "data/GameData.h"
#include "data/GameTables.h"
#include "tests/app/GameFixture.h"
#include "tests/engine/io/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

using mf::KeyValueStore;
using mf::StoreType;

// Runs the GameData singleton against a KeyValueStore on a temporary file and checks both what the
// getters answer and which raw keys the store holds. Tests write through the setters, or put a key
// straight into the store, and then read back through GameData. restart() drops the process-wide
// objects but keeps the file, so whatever a getter still answers afterwards must have reached the
// store or be a default. A GameData pointer taken before restart() belongs to the old run, so
// tests that go on reading take the pointer it returns.
class GameDataTest : public GameEngineFixture {
  protected:
    // A new run of the game: the store file is opened again and the singleton built anew.
    GameData* restart() {
        // The order matters: the engine reset comes first and points the store at the same file,
        // so the instance created next reads what the last run left there.
        restartEngine();
        return GameData::getInstance();
    }
};

TEST_F(GameDataTest, ABrandNewStoreReadsTheStartingProgress) {
    GameData* d = GameData::getInstance();
    EXPECT_EQ(d->getDiamondAmount(), 1000);
    EXPECT_EQ(d->getPassLevel(), 1);
    EXPECT_EQ(d->getNowSelectPass(), 1);
    EXPECT_EQ(d->getEnterStartSceneState(), 0);
    EXPECT_TRUE(d->getTeachSkillState());
    EXPECT_FALSE(d->getReceivedDiamondState());
    EXPECT_EQ(d->getNowDay(), 0);
    EXPECT_TRUE(d->getTankState(0));
    // Starts at 1 because type 0 is the one type a new player owns.
    for (int t = 1; t < game::kTankTypes; ++t)
        EXPECT_FALSE(d->getTankState(t)) << t;
    for (int t = 0; t < game::kTankTypes; ++t) {
        EXPECT_EQ(d->getTankLevel(t), 1) << t;
        EXPECT_EQ(d->getPropAmount(t), 0) << t;
    }
    // Only the unlock of type 0 is written by creating the singleton; defaults are never stored.
    EXPECT_EQ(KeyValueStore::getInstance().all().size(), 1u);
    // A Bool is held as a number beside its type, so true compares as 1.
    EXPECT_EQ(KeyValueStore::getInstance().get("TankState-0"), (mf::StoreValue{StoreType::Bool, 1}));
}

TEST_F(GameDataTest, TankStatisticsAreDerivedFromTheLevel) {
    GameData* d = GameData::getInstance();
    // Indexed by tank type. These are the values for a tank whose level was never stored, which
    // reads as level 1.
    const int hurtAtLevel1[] = {11, 20, 13, 18, 25, 15};
    const int speedAtLevel1[] = {17, 19, 22, 15, 27, 77};
    for (int t = 0; t < game::kTankTypes; ++t) {
        EXPECT_EQ(d->getTankHurt(t), hurtAtLevel1[t]) << t;
        EXPECT_EQ(d->getTankSpeed(t), speedAtLevel1[t]) << t;
    }
    // Level 4 is three steps above level 1. For type 3 each step adds 5 to the hurt value and
    // takes 3 off the speed value: 18 + 3 * 5 = 33 and 15 - 3 * 3 = 6.
    d->setTankLevel(3, 4);
    EXPECT_EQ(d->getTankLevel(3), 4);
    EXPECT_EQ(d->getTankHurt(3), 33);
    EXPECT_EQ(d->getTankSpeed(3), 6);
    EXPECT_EQ(d->getTankHurt(2), 13); // other types untouched

    // A stored value of their own takes precedence over the derived one.
    KeyValueStore::getInstance().setInt("TankHurt-3", 100);
    // The level stays at 4 here, so without these two keys the getters would still answer 33 and
    // 6.
    KeyValueStore::getInstance().setInt("TankSpeed-3", 2);
    EXPECT_EQ(d->getTankHurt(3), 100);
    EXPECT_EQ(d->getTankSpeed(3), 2);
}

TEST_F(GameDataTest, SettersWriteTheKeysAtOnce) {
    GameData* d = GameData::getInstance();
    d->setTankState(4, true);
    d->setTankLevel(5, 3);
    d->setPropAmount(2, 6);
    d->setPassLevel(16);
    d->setNowSelectPass(12);
    // The amount read here is the default of 1000, which is not in the store yet; the write of 970
    // is what first creates the key.
    d->setDiamondAmount(d->getDiamondAmount() - 30);
    d->setEnterStartSceneState(1);
    d->setReceivedDiamondState(true);
    d->setNowDay(31);
    // The whole store is compared, so a setter that wrote a second key, or the wrong type, would
    // fail as well. TankState-0 is in the list because creating the singleton writes it.
    std::map<std::string, mf::StoreValue> expected = {
        {"TankState-0", {StoreType::Bool, 1}},
        {"TankState-4", {StoreType::Bool, 1}},
        {"TankLevel-5", {StoreType::Int, 3}},
        {"PropAmount-2", {StoreType::Int, 6}},
        {"PassLevel", {StoreType::Int, 16}},
        {"NowSelectPass", {StoreType::Int, 12}},
        {"DiamondAmount", {StoreType::Int, 970}},
        {"EnterStartSceneState", {StoreType::Int, 1}},
        {"ReceivedDiamondState", {StoreType::Bool, 1}},
        {"NowDay", {StoreType::Int, 31}},
    };
    // Checked before the restart: the values must be in the store as soon as the setters return,
    // not when the engine shuts down.
    EXPECT_EQ(KeyValueStore::getInstance().all(), expected);

    d = restart();
    EXPECT_TRUE(d->getTankState(4));
    // The speed itself was never stored. It is derived again from the stored level 3: 77 at level
    // 1, less two steps of 3, gives 71.
    EXPECT_EQ(d->getTankSpeed(5), 80 - 9);
    EXPECT_EQ(d->getPropAmount(2), 6);
    EXPECT_EQ(d->getPassLevel(), 16);
    EXPECT_EQ(d->getNowSelectPass(), 12);
    EXPECT_EQ(d->getDiamondAmount(), 970);
    EXPECT_EQ(d->getEnterStartSceneState(), 1);
    EXPECT_TRUE(d->getReceivedDiamondState());
    EXPECT_EQ(d->getNowDay(), 31);
    // The flag can be taken back, unlike the teaching state, whose setter has no argument.
    d->setReceivedDiamondState(false);
    EXPECT_FALSE(d->getReceivedDiamondState());
}

// The ranges at work are 1 to 20 for both pass values, 1 to 4 for a tank level, and 0 upwards for
// diamonds and props. A number outside moves to the nearest end, so a selected pass of 21 reads as
// 20 and one of -1 reads as 1.
TEST_F(GameDataTest, StoredNumbersAreBroughtIntoRangeWhenReadWithOneLineEach) {
    GameData* d = GameData::getInstance();
    struct Case {
        const char* key;
        int stored;
        // Each reader holds a copy of the pointer d, which stays valid because this test never
        // restarts.
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"NowSelectPass", 0, [d] { return d->getNowSelectPass(); }, 1},
        {"NowSelectPass", 21, [d] { return d->getNowSelectPass(); }, 20},
        {"NowSelectPass", -1, [d] { return d->getNowSelectPass(); }, 1},
        {"NowSelectPass", 20, [d] { return d->getNowSelectPass(); }, 20},
        {"PassLevel", 999, [d] { return d->getPassLevel(); }, 20},
        {"PassLevel", 1, [d] { return d->getPassLevel(); }, 1},
        {"DiamondAmount", -50, [d] { return d->getDiamondAmount(); }, 0},
        {"DiamondAmount", 2147483600, [d] { return d->getDiamondAmount(); }, 2147483600},
        {"PropAmount-2", -3, [d] { return d->getPropAmount(2); }, 0},
        {"TankLevel-3", 9, [d] { return d->getTankLevel(3); }, 4},
        {"TankLevel-3", 7, [d] { return d->getTankHurt(3); }, 33}, // derived from the level in range
        {"TankLevel-1", 0, [d] { return d->getTankLevel(1); }, 1},
        {"TankLevel-1", 4, [d] { return d->getTankLevel(1); }, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        KeyValueStore::getInstance().setInt(c.key, c.stored);
        // Created after the write, so the lines counted below come from the two reads alone.
        mf::test::LogCapture cap;
        EXPECT_EQ(c.read(), c.expected);
        c.read(); // a value read again is not logged again
        // Equality stands in for being in range. It also holds for the hurt row, where the stored
        // level 7 is out of range and differs from the expected 33.
        bool inRange = c.stored == c.expected;
        // Must be an ASSERT: the checks below index the first line, which would not exist if
        // nothing had been logged.
        ASSERT_EQ(cap.lines().size(), inRange ? 0u : 1u);
        if (!inRange) {
            EXPECT_NE(cap.lines()[0].find(c.key), std::string::npos) << cap.lines()[0];
            EXPECT_NE(cap.lines()[0].find(std::to_string(c.stored)), std::string::npos) << cap.lines()[0];
        }
        // Reading corrects the answer but does not write it back, so level 9 is still 9 in the
        // store after reading as 4.
        EXPECT_EQ(KeyValueStore::getInstance().getInt(c.key, 0), c.stored); // the store keeps what it had
    }
}

// A wrapped amount would read as 0 (out of range): a store at the top would lose it all on one more gain.
TEST_F(GameDataTest, DiamondAndPropGainsSaturateInsteadOfWrapping) {
    // The top is INT_MAX, 2147483647. 2147483600 + 150 would be 2147483750, so the amount stops at
    // the top, while INT_MAX - 1 plus 1 lands on it exactly and needs no cut.
    GameData* d = GameData::getInstance();
    struct Case {
        int before, gain, after;
    } cases[] = {{1000, 150, 1150}, {2147483600, 150, INT_MAX}, {INT_MAX, 80, INT_MAX},
                 {0, 0, 0},         {INT_MAX, 3, INT_MAX},      {INT_MAX - 1, 1, INT_MAX}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.gain));
        d->setDiamondAmount(c.before);
        d->setPropAmount(2, c.before);
        // The add methods return the new total, so a caller sees the amount after the cut and not
        // the gain it asked for.
        EXPECT_EQ(d->addDiamondAmount(c.gain), c.after);
        EXPECT_EQ(d->addPropAmount(2, c.gain), c.after);
        // The new pointer is kept for the next round as well, since the old instance went with the
        // reset.
        d = restart();
        EXPECT_EQ(d->getDiamondAmount(), c.after);
        EXPECT_EQ(d->getPropAmount(2), c.after);
    }
}

TEST_F(GameDataTest, ASpendChargesWhatIsThereOrChargesNothing) {
    // The second and third rows sit on the boundary: 30 diamonds pay a price of 30 and leave 0,
    // while 29 do not and stay 29, with no part payment.
    struct Case {
        int before, price;
        bool paid;
        int after;
    } cases[] = {{1000, 30, true, 970}, {30, 30, true, 0}, {29, 30, false, 29}, {0, 300, false, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " - " + std::to_string(c.price));
        // Fetched anew in each round because the restart at the end of the previous one replaced
        // the singleton.
        GameData* d = GameData::getInstance();
        d->setDiamondAmount(c.before);
        EXPECT_EQ(d->spendDiamonds(c.price), c.paid);
        EXPECT_EQ(restart()->getDiamondAmount(), c.after);
    }
}

TEST_F(GameDataTest, TankTypeZeroIsUnlockedAgainOnEveryStart) {
    // The setter does not refuse to lock type 0. The unlock happens when the singleton is created,
    // which is why the lock lasts until then.
    GameData::getInstance()->setTankState(0, false);
    EXPECT_FALSE(GameData::getInstance()->getTankState(0)); // until the next start
    EXPECT_TRUE(restart()->getTankState(0));
}

TEST_F(GameDataTest, TeachingIsOverForGood) {
    GameData* d = GameData::getInstance();
    // Takes no argument: the call can only end the teaching, and the last check shows that the end
    // is stored.
    d->setTeachSkillState();
    EXPECT_FALSE(d->getTeachSkillState());
    d->setTeachSkillState(); // a second call keeps it false
    EXPECT_FALSE(d->getTeachSkillState());
    EXPECT_FALSE(restart()->getTeachSkillState());
}

TEST_F(GameDataTest, AValueOfTheWrongTypeReadsTheDefault) {
    auto& s = KeyValueStore::getInstance();
    // Both values would show if they were converted: true would read as 1 diamond and the number 0
    // as teaching finished. Getting 1000 and true proves that the stored type is checked first.
    s.setBool("DiamondAmount", true);
    s.setInt("TeachSkill", 0);
    GameData* d = GameData::getInstance();
    EXPECT_EQ(d->getDiamondAmount(), 1000);
    EXPECT_TRUE(d->getTeachSkillState());
}

TEST_F(GameDataTest, KeyTypesCoverExactlyTheGamesKeys) {
    // A numbered key needs its exact prefix, one dash and an index from 0 to 5 written without a
    // leading zero, so TankLevel-01 is unknown although 1 is a valid index. Letter case and
    // trailing spaces count too. Unknown keys give no type.
    struct Case {
        const char* key;
        std::optional<StoreType> type;
    } cases[] = {
        {"TankState-0", StoreType::Bool},
        {"TankState-5", StoreType::Bool},
        {"TankLevel-0", StoreType::Int},
        {"TankHurt-3", StoreType::Int},
        {"TankSpeed-5", StoreType::Int},
        {"PropAmount-0", StoreType::Int},
        {"PropAmount-5", StoreType::Int},
        {"PassLevel", StoreType::Int},
        {"NowSelectPass", StoreType::Int},
        {"DiamondAmount", StoreType::Int},
        {"EnterStartSceneState", StoreType::Int},
        {"NowDay", StoreType::Int},
        {"TeachSkill", StoreType::Bool},
        {"ReceivedDiamondState", StoreType::Bool},
        {"TankState-6", std::nullopt},
        {"PropAmount-6", std::nullopt},
        {"TankLevel-01", std::nullopt},
        {"TankLevel--1", std::nullopt},
        {"TankLevel-", std::nullopt},
        {"TankLevel", std::nullopt},
        {"TankLevel0", std::nullopt},
        {"tanklevel-0", std::nullopt},
        {"DiamondAmount ", std::nullopt},
        {"Diamonds", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameData::keyType(c.key), c.type) << '"' << c.key << '"';
}

} // namespace
