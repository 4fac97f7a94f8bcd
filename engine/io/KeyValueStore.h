// The persistent key-value store on SQLite: booleans and integers by string key, durable at once.
// Every set is committed before it returns, so a write that returned survives a kill of the process; a
// read and the writes that follow from it go in one Transaction. With the write-ahead journal the wait
// for the disk's flush is taken by a thread of its own (StoreFlusher.h); elsewhere each commit flushes.
// Only a file that is really no usable store (not a database, malformed, another layout) is kept aside
// (renamed), with one log line, and the store starts empty. A file that cannot be written (disk full,
// read-only, another user's, busy for longer than a short wait) is left exactly as it is: the store
// plays on the values it can read and keeps progress in memory, saying so in one line. A path that is
// no regular file (a FIFO, socket, device or folder) is never opened at all.
#pragma once
#include <cstdint>
#include <functional>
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
    // Takes the chosen file for this process alone, before anything reads or writes it, so that two
    // games never play on one store. The lock is advisory and belongs to the open file: the system
    // drops it when the process ends, however it ends, so a game that crashed never locks the player
    // out. False, with `error` naming the file, only when another process holds it. A file that cannot
    // be locked (its folder cannot be made, no regular file, no locks on that file system) is no
    // reason to refuse: the store says what it can do when it opens.
    static bool claim(std::string& error);

    bool getBool(const std::string& key, bool def);
    void setBool(const std::string& key, bool value);
    int getInt(const std::string& key, int def);
    void setInt(const std::string& key, int value);
    std::optional<StoreValue> get(const std::string& key);
    // Every key present, in key order.
    std::map<std::string, StoreValue> all();
    // True when progress is kept in memory only (the file could not be written, or not opened at all).
    bool isVolatile() const;
    // True once per run: the first time it is asked while progress is kept in memory only, so that
    // the player is told once.
    bool volatileNoticeDue();
    // The platform could not keep what the file holds (a browser's lasting storage refused the copy of
    // a commit): from now on progress is kept in memory, as when the file itself refuses a write.
    void lastingCopyFailed(const std::string& why);

    // Hears every write once it has been made, in order (tools that audit the game's bookkeeping).
    // One observer per process; it outlives resetInstance. An empty function stops it.
    using WriteObserver = std::function<void(const std::string& key, const StoreValue& value)>;
    static void setWriteObserver(WriteObserver observer);

    // The outermost one takes the file's write lock at once, before anything inside reads, and holds
    // it to its end: a read and the writes computed from it can never interleave with another user's
    // change. Its writes reach the file together when it ends: after a kill either all of them are
    // there or none. Reads inside see the writes made so far.
    class Transaction {
      public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    ~KeyValueStore();

  private:
    KeyValueStore();
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// The user's data folder for the game (platform preference path) with the default store file name;
// "" (after one log line saying why) when no data folder can be made: progress is then kept in memory.
std::string defaultStorePath();
// The platform's part in keeping a store file: the journal mode that is safe on its file system, a
// call after every commit that reached the file (a browser copies the file to lasting storage there),
// and one after an unusable file was moved aside (a browser keeps that copy in lasting storage too).
const char* storeJournalMode();
// Whether no other connection can ever open the store's file (a browser page's in-memory file system
// is the page's alone): the store then keeps its lock from one read to the next.
bool storeFileIsPrivate();
void storeFileCommitted(const std::string& file);
void storeFileKeptAside(const std::string& file, const std::string& aside);

} // namespace mf
