// Takes the disk's wait off the thread that writes the store. The store's connection commits into its
// write-ahead journal without waiting for the disk: the commit is in the system's file cache when the
// write returns, so it survives a kill of the process at once. This thread then flushes the journal to
// the disk, in commit order, and checkpoints it into the database file now and then, so that no frame
// waits for a flush. Against power loss the store stays whole (a commit is in the journal entirely or
// not at all) and may lack only the commits of the last flush still under way.
#pragma once
#include <memory>
#include <string>

namespace mf {

class StoreFlusher {
  public:
    // `file` is the database's path and `uri` how SQLite opens it. Null when no thread can be had: the
    // caller then keeps committing with its own flush.
    static std::unique_ptr<StoreFlusher> start(const std::string& file, const std::string& uri);
    // Flushes everything committed so far, then stops the thread.
    ~StoreFlusher();
    StoreFlusher(const StoreFlusher&) = delete;
    StoreFlusher& operator=(const StoreFlusher&) = delete;

    // Called after each commit; returns at once.
    void committed();
    // Waits until every commit so far is on the disk; false when a flush failed.
    bool drain();
    // Why a flush failed ("" while none did): the disk may lack commits from then on.
    std::string failure();

    struct State;

  private:
    StoreFlusher() = default;
    std::shared_ptr<State> mState;
};

} // namespace mf
