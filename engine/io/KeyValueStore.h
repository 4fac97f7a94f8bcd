// The persistent key-value store on SQLite: booleans and integers by string key, durable at once.
// Every set is committed before it returns (WAL journal, synchronous FULL), so a write that returned
// survives a kill of the process. A corrupt or unreadable file is kept aside (renamed), one line is
// logged, and the store starts empty.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mf {

enum class StoreType { Bool, Int };

struct StoreValue {
    StoreType type = StoreType::Int;
    int64_t value = 0;
    bool operator==(const StoreValue&) const = default;
};

class KeyValueStore {
  public:
    // The process-wide store (its file and path owned by EngineState); opened on first use at the
    // configured path.
    static KeyValueStore& getInstance();
    // Chooses the file for the next getInstance() (closes an open store). For --store and tests.
    static void setPath(const std::string& path);
    static const std::string& path();
    // Closes the store; the next getInstance() opens it again.
    static void resetInstance();

    bool getBool(const std::string& key, bool def);
    void setBool(const std::string& key, bool value);
    int getInt(const std::string& key, int def);
    void setInt(const std::string& key, int value);
    std::optional<StoreValue> get(const std::string& key);
    // Every key present, in key order.
    std::map<std::string, StoreValue> all();
    // True when the store fell back to memory because no file could be opened at all.
    bool isVolatile() const;

    ~KeyValueStore();

  private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The user's data folder for the game (platform preference path) with the default store file name.
std::string defaultStorePath();

} // namespace mf
