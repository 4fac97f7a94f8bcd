// GameData: the game's one view of its persistent progress; every getter reads the store, every setter writes
// it. Stored numbers that index a table or decide a pass are brought into range when read (passes 1 to
// 20, tank levels 1 to 4, diamonds and prop counts not below 0), with one log line naming key and value.
#pragma once
#include "engine/io/KeyValueStore.h"

#include <optional>
#include <string>

class GameData {
  public:
    // The one instance (held by the engine's owner of process-wide objects); creating it unlocks tank
    // type 0 in the store, on every run and after every reset of the engine.
    static GameData* getInstance();
    // The type of a key the game stores, or nothing for a key it never uses (for --set).
    static std::optional<mf::StoreType> keyType(const std::string& key);

    bool getTankState(int type);
    void setTankState(int type, bool unlocked);
    int getTankLevel(int type);
    void setTankLevel(int type, int level);
    // Derived from the base tables and the level unless the store holds a value of its own.
    int getTankHurt(int type);
    int getTankSpeed(int type);
    int getPropAmount(int index);
    void setPropAmount(int index, int amount);
    // Props bought or given: saturates at the largest amount, as diamonds do; returns the new amount.
    int addPropAmount(int index, int gain);
    int getPassLevel();
    void setPassLevel(int level);
    int getNowSelectPass();
    void setNowSelectPass(int pass);
    int getDiamondAmount();
    void setDiamondAmount(int amount);
    // A gain (diamonds earned or given): saturates at the largest amount; returns the new amount.
    int addDiamondAmount(int gain);
    // A spend: charges `price` diamonds when there are that many; otherwise charges nothing and returns
    // false. The amount is read and written in one transaction. It shows nothing: a sale goes through
    // purchase() (panels/Purchase.h), which holds the price and the goods together and tells the player.
    bool spendDiamonds(int price);
    int getEnterStartSceneState();
    void setEnterStartSceneState(int state);
    bool getTeachSkillState();
    // The teaching happens once: this only ever stores false.
    void setTeachSkillState();
    bool getReceivedDiamondState();
    void setReceivedDiamondState(bool received);
    int getNowDay();
    void setNowDay(int day);

    // True once per run while progress is kept in memory only (the store cannot be written), so that
    // the first menu can tell the player.
    bool progressNotKeptNoticeDue();
    // Whether progress is kept in memory only (the store cannot be written).
    bool progressNotKept();

    // One action that writes two values that belong together (a gift and its day, a price and what it
    // buys) writes them in one of these: a kill in between leaves both or neither.
    //     { GameData::Transaction t; data->setDiamondAmount(...); data->setNowDay(day); }
    using Transaction = mf::KeyValueStore::Transaction;

  private:
    GameData();
};
