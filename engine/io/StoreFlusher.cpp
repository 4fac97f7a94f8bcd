// The store's flushing thread: fdatasync of the write-ahead journal after commits, in order, and a
// passive checkpoint on a connection of its own once the journal has grown.
#include "engine/io/StoreFlusher.h"

#include "engine/io/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace mf {

namespace {

// The journal is copied into the database file once it holds this much, as SQLite itself would do
// after 1000 pages of 4 KiB.
constexpr off_t kCheckpointBytes = 4 << 20;

} // namespace

struct StoreFlusher::State {
    std::string file, uri;
    std::mutex mutex;
    std::condition_variable wake, flushed;
    uint64_t wanted = 0, done = 0; // commits counted, and those known to be on the disk
    bool stopping = false;
    std::string failure;
    std::thread thread;

    // Only the flushing thread touches these.
    sqlite3* checkpointer = nullptr;
    ino_t journalInode = 0;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || wanted > done; });
            if (wanted == done) break; // stopping with nothing left
            const uint64_t upTo = wanted;
            lock.unlock();
            std::string error = flush();
            lock.lock();
            done = upTo;
            if (!error.empty() && failure.empty()) failure = error;
            flushed.notify_all();
        }
        lock.unlock();
        if (checkpointer) sqlite3_close_v2(checkpointer);
        checkpointer = nullptr;
    }

    // One flush covers every commit made before it began.
    std::string flush() {
        const std::string journal = file + "-wal";
        int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            // No journal: the connection that closed last copied it into the file and flushed that.
            if (errno == ENOENT) return "";
            return journal + ": " + std::strerror(errno);
        }
        std::string error;
        struct stat st = {};
        if (::fdatasync(fd) != 0) error = journal + ": " + std::strerror(errno);
        const bool known = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (!error.empty()) return error;
        // A journal just made has its name in the folder: that too must reach the disk.
        if (known && st.st_ino != journalInode) {
            std::error_code ec;
            const std::string folder = std::filesystem::absolute(file, ec).parent_path().string();
            int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                if (::fsync(dir) != 0) error = folder + ": " + std::strerror(errno);
                ::close(dir);
            }
            if (!error.empty()) return error;
            journalInode = st.st_ino;
        }
        if (known && st.st_size >= kCheckpointBytes) checkpoint();
        return "";
    }

    // Passive: copies what no reader still needs and never blocks the store's own connection.
    void checkpoint() {
        if (!checkpointer) {
            const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
            if (sqlite3_open_v2(uri.c_str(), &checkpointer, flags, nullptr) != SQLITE_OK) {
                logOnce("store-checkpoint", "store " + file + ": cannot open it to copy the journal in (" +
                                                sqlite3_errmsg(checkpointer) + ")");
                sqlite3_close_v2(checkpointer);
                checkpointer = nullptr;
                return;
            }
            // A connection learns that the file has a write-ahead journal on its first read; until
            // then a checkpoint does nothing.
            sqlite3_exec(checkpointer, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        }
        int rc = sqlite3_wal_checkpoint_v2(checkpointer, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            logOnce("store-checkpoint", "store " + file + ": copying the journal in failed (" +
                                            sqlite3_errmsg(checkpointer) + ")");
    }
};

// Only a write-ahead journal asks for it, which a browser's store never has (its file system keeps
// everything in memory, and its build no threads).
std::unique_ptr<StoreFlusher> StoreFlusher::start(const std::string& file, const std::string& uri) {
    auto state = std::make_shared<State>();
    state->file = file;
    state->uri = uri;
    try {
        state->thread = std::thread([s = state.get()] { s->run(); });
    } catch (const std::system_error& e) {
        logOnce("store-flush-thread", std::string("store: cannot start its flushing thread (") + e.what() +
                                          "); every commit waits for the disk");
        return nullptr;
    }
    std::unique_ptr<StoreFlusher> flusher(new StoreFlusher());
    flusher->mState = std::move(state);
    return flusher;
}

StoreFlusher::~StoreFlusher() {
    if (!mState) return;
    {
        std::lock_guard lock(mState->mutex);
        mState->stopping = true;
    }
    mState->wake.notify_all();
    if (mState->thread.joinable()) mState->thread.join();
}

void StoreFlusher::committed() {
    {
        std::lock_guard lock(mState->mutex);
        ++mState->wanted;
    }
    mState->wake.notify_one();
}

bool StoreFlusher::drain() {
    std::unique_lock lock(mState->mutex);
    const uint64_t upTo = mState->wanted;
    mState->flushed.wait(lock, [&] { return mState->done >= upTo; });
    return mState->failure.empty();
}

std::string StoreFlusher::failure() {
    std::lock_guard lock(mState->mutex);
    return mState->failure;
}

} // namespace mf
