// The persistent key-value store on SQLite: durable writes, read-modify-writes under the write lock,
// one process per file, and a bad file kept aside.
#include "engine/io/KeyValueStore.h"

#include "engine/core/EngineState.h"
#include "engine/io/Log.h"
#include "engine/io/StoreFlusher.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace mf {

namespace fs = std::filesystem;

namespace {

KeyValueStore::WriteObserver& writeObserver();
std::unique_ptr<KeyValueStore>& instanceSlot();
class StoreLock;
StoreLock& processLock();

// Another user of the file (never a second game: that is refused at start) is waited for this long
// before a change goes to memory only. One write takes milliseconds; a holder that is stuck freezes
// the game only briefly.
constexpr int kBusyWaitMs = 2000;

// Why a store file could not be used. Only a file that is really no store of ours is a bad file and
// may be moved aside. Everything else (disk full, read-only, another user's file, busy, out of
// memory, an I/O error) is no fault of the file: it is left exactly as it is and the game plays on
// the values it can read, keeping progress in memory.
enum class Fault { None, BadFile, Unwritable };

struct OpenError {
    Fault fault = Fault::None;
    std::string what;
};

Fault classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return Fault::BadFile;
    default:
        return Fault::Unwritable;
    }
}

// SQLite's reports may span lines; the log takes one, and a short one.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    return s;
}

OpenError sqliteError(sqlite3* db, int rc, const std::string& during) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {classify(rc), during + ": " + oneLine(msg)};
}

// Runs a statement that returns rows of one text column and collects them.
int queryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The kv table must be exactly ours: a file of some other program is not ours to write into.
// Only reads; `missing` tells the caller to create the table once the file is known to be fine.
OpenError checkSchema(sqlite3* db, bool& missing) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return sqliteError(db, rc, "reading the schema");
    struct Column {
        std::string name, type;
        bool notNull;
        int pk;
    };
    std::vector<Column> cols;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? lower(reinterpret_cast<const char*>(t)) : std::string();
        };
        cols.push_back({text(1), text(2), sqlite3_column_int(st, 3) != 0, sqlite3_column_int(st, 5)});
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return sqliteError(db, rc, "reading the schema");

    missing = cols.empty();
    if (missing) {
        std::vector<std::string> tables;
        rc = queryTexts(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", tables);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "reading the schema");
        if (!tables.empty())
            return {Fault::BadFile, "wrong schema: no kv table but a table '" + tables[0] + "'"};
        return {};
    }
    bool ok = cols.size() == 3 && cols[0].name == "key" && cols[0].type == "text" && cols[0].pk == 1 &&
              cols[1].name == "type" && cols[1].type == "integer" && cols[1].notNull &&
              cols[2].name == "value" && cols[2].type == "integer" && cols[2].notNull;
    if (!ok) return {Fault::BadFile, "wrong schema: the kv table has other columns"};
    return {};
}

// Brings an open connection into service. Everything that could reject the file only reads it, so a
// file that is moved aside is moved exactly as it was found.
OpenError prepareDatabase(sqlite3* db, bool onDisk) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyWaitMs);
    std::vector<std::string> rows;
    // One fault is enough to reject the file, and keeps the log to one line.
    int rc = queryTexts(db, "PRAGMA quick_check(1)", rows);
    if (rc != SQLITE_OK) return sqliteError(db, rc, "integrity check");
    if (rows.size() != 1 || rows[0] != "ok")
        return {Fault::BadFile, "failed integrity check: " + oneLine(rows.empty() ? "no result" : rows[0])};
    bool missing = false;
    OpenError schema = checkSchema(db, missing);
    if (schema.fault != Fault::None) return schema;
    if (onDisk && sqlite3_db_readonly(db, "main") == 1) return {Fault::Unwritable, "the file is read-only"};

    if (onDisk && storeFileIsPrivate()) {
        rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "keeping the file's lock");
    }
    if (onDisk) {
        // Asked first: a store already in that journal mode needs no switch, which would wait for every other
        // user of the file to finish (and not through the busy wait).
        rows.clear();
        const std::string mode = storeJournalMode();
        rc = queryTexts(db, "PRAGMA journal_mode", rows);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "reading the journal mode");
        if (rows.empty() || lower(rows[0]) != lower(mode)) {
            rows.clear();
            rc = queryTexts(db, ("PRAGMA journal_mode=" + mode).c_str(), rows);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "switching to the " + mode + " journal");
            if (rows.empty() || lower(rows[0]) != lower(mode))
                log("store: %s journal refused, using '%s' instead", mode.c_str(),
                    rows.empty() ? "?" : rows[0].c_str());
        }
    }
    // Every commit reaches the disk before the write returns (until flushElsewhere hands that on).
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteError(db, rc, "setting synchronous writes");
    if (missing) {
        rc = sqlite3_exec(
            db, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value INTEGER NOT NULL)",
            nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "creating the kv table");
    }
    return {};
}

// SQLite is never handed a file that does not even start like a database: opening one can already
// discard a journal lying beside it.
bool hasForeignHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char head[16] = {};
    in.read(head, sizeof head);
    std::streamsize n = in.gcount();
    if (n == 0) return false; // an empty file is a new database
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    return n < 16 || std::memcmp(head, kMagic, sizeof kMagic) != 0;
}

bool isRegularFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool existsAny(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

const char* kindOfFile(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        return "no regular file";
    }
}

// Why the path (or a journal beside it) may not be handed to SQLite: opening a FIFO blocks until a
// writer comes, which may be never; a device or folder is no store. "" for regular or absent files.
std::string notARegularFile(const std::string& file) {
    auto check = [](const std::string& p) -> const char* {
        std::error_code ec;
        fs::file_status st = fs::status(p, ec);
        if (ec || !fs::exists(st) || fs::is_regular_file(st)) return nullptr;
        return kindOfFile(st.type());
    };
    if (const char* kind = check(file)) return std::string("it is ") + kind + ", not a regular file";
    for (const char* suffix : kCompanions)
        if (const char* kind = check(file + suffix))
            return "its journal " + file + suffix + " is " + kind + ", not a regular file";
    return "";
}

// Makes the folder a store file goes in; false with the reason when it cannot be made.
bool makeFolderFor(const std::string& file, std::string& error) {
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (parent.empty() || fs::exists(parent, ec)) return true;
    fs::create_directories(parent, ec);
    if (!ec) return true;
    error = ec.message();
    return false;
}

// The lock that keeps a second process off the store: flock belongs to this open file alone, so
// SQLite's own descriptors of the same file neither take it nor drop it, and it goes with the process.
class StoreLock {
  public:
    enum class Outcome { Taken, HeldElsewhere, NotLockable };
    StoreLock() = default;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock() { release(); }

    Outcome take(const std::string& file) {
        release();
        std::string folderError;
        if (!notARegularFile(file).empty() || !makeFolderFor(file, folderError)) return Outcome::NotLockable;
        // Made here when missing (an empty file is a new store), so that the lock comes before SQLite
        // ever sees the file. A file that may only be read is locked all the same.
        const int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
        if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | flags);
        if (fd < 0) return Outcome::NotLockable;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Outcome::NotLockable;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::NotLockable;
        }
        mFd = fd;
        return Outcome::Taken;
    }
    bool held() const { return mFd >= 0; }
    // Takes over a descriptor already locked (the new file a bad one was replaced by).
    void adopt(int fd) {
        release();
        mFd = fd;
    }
    void release() {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }

  private:
    int mFd = -1;
};

// Whether another process holds the game's lock on the file (asked without waiting, and without
// keeping any lock of our own).
bool heldByAnother(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    const bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_SH | LOCK_NB) != 0 &&
                      errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Renames without ever replacing what is at `to`; false with errno EEXIST when something is there.
bool renameNoReplace(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false; // a file system without it: as below
#endif
    if (existsAny(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the bad file, which this process holds locked, to `candidate` so that the path is never without
// the lock: its journals go first (no other game can be using them while the file is locked), then the
// bad file gets its second name by a hard link and a new empty file, locked before it has a name,
// takes the path in one rename. A second game started at any moment meets the lock and is refused;
// nothing of its own is ever moved. On a file system without hard links the path is free for a
// moment, and a game that takes it keeps it: this one then gives up the file.
bool moveAsideLocked(const std::string& file, const std::string& candidate, StoreLock& lock,
                     std::string& error) {
    auto failed = [&](const std::string& what) {
        error = what + ": " + std::strerror(errno);
        return false;
    };
    std::vector<const char*> moved;
    auto putJournalsBack = [&] {
        for (const char* suffix : moved)
            ::rename((candidate + suffix).c_str(), (file + suffix).c_str());
    };
    for (const char* suffix : kCompanions) {
        if (!existsAny(file + suffix)) continue;
        if (::rename((file + suffix).c_str(), (candidate + suffix).c_str()) != 0) {
            failed("moving its journal " + file + suffix);
            putJournalsBack();
            return false;
        }
        moved.push_back(suffix);
    }
    const std::string fresh = file + ".new-" + std::to_string(::getpid());
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failed("making a new file beside it");
        if (fd >= 0) ::close(fd);
        ::unlink(fresh.c_str());
        putJournalsBack();
        return false;
    }
    bool placed = false;
    if (::link(file.c_str(), candidate.c_str()) == 0) {
        placed = ::rename(fresh.c_str(), file.c_str()) == 0 || failed("putting a new file in its place");
        if (!placed) ::unlink(candidate.c_str());
    } else if (::rename(file.c_str(), candidate.c_str()) != 0) {
        failed("renaming it");
    } else {
        placed = renameNoReplace(fresh, file) ||
                 failed(errno == EEXIST ? "another game took its place while it was moved"
                                        : "putting a new file in its place");
    }
    if (!placed) {
        ::close(fd);
        ::unlink(fresh.c_str());
        if (existsAny(file)) putJournalsBack(); // the bad file is still there: its journals go with it
        return false;
    }
    lock.adopt(fd);
    return true;
}

// Moves the file and its journal files to the first free "<file>.corrupt-N"; never overwrites.
bool moveAside(const std::string& file, std::string& aside, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = file + ".corrupt-" + std::to_string(n);
        bool taken = existsAny(candidate);
        for (const char* suffix : kCompanions)
            taken = taken || existsAny(candidate + suffix);
        if (taken) continue;
        if (StoreLock& lock = processLock(); lock.held()) {
            if (!moveAsideLocked(file, candidate, lock, error)) return false;
            aside = candidate;
            return true;
        }
        // No game took the lock on it (a tool or a test opened the store): no lock to keep over the move.
        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        for (const char* suffix : kCompanions) {
            if (existsAny(file + suffix)) fs::rename(file + suffix, candidate + suffix, ec);
        }
        aside = candidate;
        return true;
    }
    error = "no free name to keep it under";
    return false;
}

// A path as an SQLite file URI, so that SQLite opens exactly the file named and reads nothing into the
// name: without it ":memory:" is no file at all and "file:x?mode=memory" or "file:x?nolock=1" change
// what SQLite does. Made absolute (an empty authority, then the path); only the characters that URIs
// give a meaning are escaped.
std::string fileUri(const std::string& file, const char* query) {
    std::error_code ec;
    std::string path = fs::absolute(file, ec).string();
    std::string uri = "file://";
    if (ec || path.empty() || path[0] != '/') {
        path = "./" + file; // no working folder to make it absolute: relative, and never ":memory:"
        uri = "file:";
    }
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + query;
}

} // namespace

struct KeyValueStore::Impl {
    struct Write {
        std::string key;
        StoreType type;
        int64_t value;
    };

    std::string file;
    sqlite3* db = nullptr;
    bool isVolatile = false;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* allStmt = nullptr;
    int transactionDepth = 0;
    // An SQL transaction holds the file's write lock; its writes so far, in order, go on in memory
    // should the file refuse before it commits.
    bool inFileTransaction = false;
    std::vector<Write> journal;
    std::vector<std::string> madeCompanions;
    // Flushes commits to the disk off this thread where the journal allows (see StoreFlusher.h).
    std::unique_ptr<StoreFlusher> flusher;

    ~Impl() {
        if (transactionDepth > 0) {
            transactionDepth = 1;
            endTransaction();
        }
        close();
    }

    void close() {
        flusher.reset(); // every commit made so far reaches the disk first
        for (sqlite3_stmt** s : {&getStmt, &setStmt, &allStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    OpenError open(bool inMemory) {
        close();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        const std::string name = inMemory ? ":memory:" : fileUri(file, "");
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        OpenError err;
        if (rc != SQLITE_OK)
            err = sqliteError(db, rc, "opening");
        else
            err = prepareDatabase(db, !inMemory);
        if (err.fault == Fault::None) err = prepareStatements();
        if (err.fault != Fault::None) close();
        isVolatile = inMemory;
        if (err.fault == Fault::None && !inMemory) flushElsewhere();
        return err;
    }

    // With a write-ahead journal a commit that is only written (not flushed) survives a kill, and one
    // cut short by power loss is dropped whole; the flushing thread then brings it to the disk. Any
    // other journal keeps flushing at every commit.
    void flushElsewhere() {
        std::vector<std::string> rows;
        if (queryTexts(db, "PRAGMA journal_mode", rows) != SQLITE_OK || rows.empty() ||
            lower(rows[0]) != "wal")
            return;
        flusher = StoreFlusher::start(file, fileUri(file, ""));
        if (!flusher) return;
        std::string failure;
        if (!exec("PRAGMA synchronous=NORMAL", failure) || !exec("PRAGMA wal_autocheckpoint=0", failure)) {
            log("store %s: commits wait for the disk (%s)", file.c_str(), failure.c_str());
            exec("PRAGMA synchronous=FULL", failure);
            exec("PRAGMA wal_autocheckpoint=1000", failure);
            flusher.reset();
        }
    }

    // A commit reached the file.
    void committed() {
        if (flusher) flusher->committed();
        storeFileCommitted(file);
    }

    // A flush that failed leaves the disk without commits the game has already shown: from then on
    // progress is kept in memory, as when a write fails.
    void checkFlushes() {
        if (!flusher || isVolatile) return;
        const std::string failure = flusher->failure();
        if (!failure.empty()) spillToMemory("flushing to the disk failed: " + failure);
    }

    OpenError prepareStatements() {
        struct {
            const char* sql;
            sqlite3_stmt** stmt;
        } stmts[] = {
            {"SELECT type, value FROM kv WHERE key = ?1", &getStmt},
            {"INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", &setStmt},
            {"SELECT key, type, value FROM kv ORDER BY key", &allStmt},
        };
        for (auto& s : stmts) {
            int rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "preparing statements");
        }
        return {};
    }

    void openAt(const std::string& path) {
        file = path;
        if (file.empty()) {
            // No data folder could be made; whoever chose no file has said why.
            open(true);
            return;
        }
        if (std::string why = notARegularFile(file); !why.empty()) {
            fallBackToMemory(why);
            return;
        }
        std::string folderError;
        if (!makeFolderFor(file, folderError)) {
            fallBackToMemory("cannot create its folder (" + folderError + ")");
            return;
        }
        OpenError err;
        if (isRegularFile(file) && hasForeignHeader(file)) {
            err = {Fault::BadFile, "file is not a database (no database header)"};
        } else {
            for (const char* suffix : kCompanions)
                if (!existsAny(file + suffix)) madeCompanions.push_back(file + suffix);
            err = open(false);
        }
        if (err.fault == Fault::None) return;
        if (err.fault == Fault::Unwritable || !isRegularFile(file)) {
            playOnReadValues(err.what);
            removeMadeCompanions();
            return;
        }
        std::string aside, moveError;
        if (!moveAside(file, aside, moveError)) {
            fallBackToMemory(err.what + "; could not move it aside (" + moveError + ")");
            return;
        }
        log("store %s is unusable (%s); kept it as %s and started an empty store", file.c_str(),
            err.what.c_str(), aside.c_str());
        storeFileKeptAside(file, aside);
        OpenError again = open(false);
        if (again.fault != Fault::None) fallBackToMemory(again.what);
    }

    // Failed opens (even read-only ones) may leave journal files they had just begun beside the store;
    // they hold nothing, and the folder is left as it was found.
    void removeMadeCompanions() {
        std::error_code ec;
        for (auto& f : madeCompanions)
            fs::remove(f, ec);
        madeCompanions.clear();
    }

    // The file cannot be written (or not now): read what it holds without writing a byte to it or
    // beside it, and go on in memory from those values.
    void playOnReadValues(const std::string& why) {
        sqlite3* source = nullptr;
        std::string readError = "it cannot be read either";
        // Read-only first; a store in WAL mode whose shared-memory file cannot be made is read as it
        // lies on disk (immutable), which at worst misses writes of a run that was killed.
        for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
            int rc = sqlite3_open_v2(fileUri(file, query).c_str(), &source,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            std::vector<std::string> rows;
            bool missing = false;
            if (rc == SQLITE_OK) rc = queryTexts(source, "PRAGMA quick_check(1)", rows);
            if (rc == SQLITE_OK && rows.size() == 1 && rows[0] == "ok" &&
                checkSchema(source, missing).fault == Fault::None)
                break;
            if (rc != SQLITE_OK) readError = "reading it: " + oneLine(sqlite3_errstr(rc));
            sqlite3_close_v2(source);
            source = nullptr;
        }
        if (!source) {
            fallBackToMemory(why + "; " + readError);
            return;
        }
        bool copied = copyInto(source);
        sqlite3_close_v2(source);
        if (!copied) {
            fallBackToMemory(why + "; copying its values failed");
            return;
        }
        log("store %s cannot be written (%s); playing on its values, progress is kept in memory only and "
            "the file is left as it was",
            file.c_str(), why.c_str());
    }

    // Replaces the connection by a memory database holding everything `source` holds.
    bool copyInto(sqlite3* source) {
        sqlite3* mem = nullptr;
        if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(mem);
            return false;
        }
        sqlite3_backup* b = sqlite3_backup_init(mem, "main", source, "main");
        bool ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        if (b) ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
        if (!ok) {
            sqlite3_close_v2(mem);
            return false;
        }
        close();
        db = mem;
        isVolatile = true;
        return prepareDatabase(db, false).fault == Fault::None && prepareStatements().fault == Fault::None;
    }

    void fallBackToMemory(const std::string& why) {
        log("store %s cannot be used (%s); keeping progress in memory only, nothing will be saved",
            file.c_str(), why.c_str());
        OpenError err = open(true);
        if (err.fault != Fault::None)
            log("store: even a memory store failed (%s); every value reads its default", err.what.c_str());
        isVolatile = true;
    }

    std::optional<StoreValue> get(const std::string& key) {
        if (!getStmt) return std::nullopt;
        sqlite3_reset(getStmt);
        sqlite3_bind_text(getStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<StoreValue> out;
        int rc = sqlite3_step(getStmt);
        if (rc == SQLITE_ROW) {
            int type = sqlite3_column_int(getStmt, 0);
            // A row of a type we never write is treated as absent rather than guessed at.
            if (type == 0 || type == 1)
                out = StoreValue{type == 0 ? StoreType::Bool : StoreType::Int,
                                 sqlite3_column_int64(getStmt, 1)};
        } else if (rc != SQLITE_DONE) {
            logOnce("store-read-" + std::to_string(rc),
                    std::string("store: a read failed: ") + sqlite3_errmsg(db));
        }
        sqlite3_reset(getStmt);
        sqlite3_clear_bindings(getStmt);
        return out;
    }

    void set(const std::string& key, StoreType type, int64_t value) {
        if (!setStmt) return;
        // A value the store already holds is not written again: that commit would change nothing and
        // still wait for the disk (in a browser, copy the whole file to lasting storage), as each start
        // of the game that marks its first tank as built would.
        if (get(key) == StoreValue{type, value}) return;
        const Write w{key, type, value};
        std::string failure;
        if (inFileTransaction) {
            journal.push_back(w);
            if (!write(w, failure)) abandonFileTransaction(failure);
            return;
        }
        // On its own a write is its own transaction. When the file refuses (disk full, made read-only,
        // I/O error, busy beyond the wait), what it had stays as it was and this write and every later
        // one go on in memory.
        checkFlushes();
        if (write(w, failure)) {
            if (!isVolatile) committed();
            return;
        }
        if (isVolatile || !spillToMemory(failure) || !write(w, failure))
            logOnce("store-write-" + failure, "store: a write failed: " + failure);
    }

    void beginTransaction() {
        if (transactionDepth++ > 0 || !db) return;
        checkFlushes();
        if (isVolatile) return;
        // The write lock is taken before anything inside reads (waiting a while for another user).
        std::string failure;
        if (exec("BEGIN IMMEDIATE", failure))
            inFileTransaction = true;
        else
            spillToMemory(failure);
    }

    void endTransaction() {
        if (transactionDepth == 0 || --transactionDepth > 0 || !inFileTransaction) return;
        std::string failure;
        if (exec("COMMIT", failure)) {
            inFileTransaction = false;
            journal.clear();
            committed();
            return;
        }
        abandonFileTransaction(failure);
    }

    // The file refused in the middle of a transaction: it keeps what it had before the transaction,
    // and the transaction's writes, and every later one, go on in memory.
    void abandonFileTransaction(const std::string& failure) {
        rollback();
        inFileTransaction = false;
        std::vector<Write> writes;
        writes.swap(journal);
        if (!spillToMemory(failure)) return;
        std::string again;
        for (auto& w : writes)
            if (!write(w, again)) logOnce("store-write-" + again, "store: a write failed: " + again);
    }

    bool write(const Write& w, std::string& failure) {
        sqlite3_reset(setStmt);
        sqlite3_bind_text(setStmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(setStmt, 2, w.type == StoreType::Bool ? 0 : 1);
        sqlite3_bind_int64(setStmt, 3, w.value);
        int rc = sqlite3_step(setStmt);
        sqlite3_reset(setStmt);
        sqlite3_clear_bindings(setStmt);
        if (rc == SQLITE_DONE) return true;
        failure = oneLine(sqlite3_errmsg(db));
        return false;
    }

    bool exec(const char* sql, std::string& failure) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        failure = oneLine(sqlite3_errmsg(db));
        return false;
    }

    void rollback() {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    bool spillToMemory(const std::string& failure) {
        sqlite3* source = db;
        db = nullptr; // copyInto closes the old connection only once the copy is made
        for (sqlite3_stmt** s : {&getStmt, &setStmt, &allStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        bool copied = copyInto(source);
        sqlite3_close_v2(source);
        if (!copied) {
            fallBackToMemory(failure + "; copying its values failed");
            return getStmt != nullptr;
        }
        log("store %s cannot be written any more (%s); progress is kept in memory only from now on and "
            "the file keeps what it had",
            file.c_str(), failure.c_str());
        return true;
    }

    std::map<std::string, StoreValue> all() {
        std::map<std::string, StoreValue> out;
        if (allStmt) {
            sqlite3_reset(allStmt);
            int rc;
            while ((rc = sqlite3_step(allStmt)) == SQLITE_ROW) {
                const unsigned char* k = sqlite3_column_text(allStmt, 0);
                int type = sqlite3_column_int(allStmt, 1);
                if (!k || (type != 0 && type != 1)) continue;
                std::string key(reinterpret_cast<const char*>(k),
                                static_cast<size_t>(sqlite3_column_bytes(allStmt, 0)));
                out[key] = StoreValue{type == 0 ? StoreType::Bool : StoreType::Int,
                                      sqlite3_column_int64(allStmt, 2)};
            }
            if (rc != SQLITE_DONE)
                logOnce("store-read-" + std::to_string(rc),
                        std::string("store: listing failed: ") + sqlite3_errmsg(db));
            sqlite3_reset(allStmt);
        }
        return out;
    }
};

KeyValueStore::KeyValueStore() : mImpl(std::make_unique<Impl>()) {
    mImpl->openAt(path());
}

KeyValueStore::Transaction::Transaction() {
    KeyValueStore::getInstance().mImpl->beginTransaction();
}

KeyValueStore::Transaction::~Transaction() {
    KeyValueStore::getInstance().mImpl->endTransaction();
}

KeyValueStore::~KeyValueStore() = default;

// The chosen file, this process's lock on it and the store open on it (closed before the lock goes).
struct StorePart : EnginePart {
    std::string path;
    bool pathChosen = false;
    bool noticeGiven = false;
    StoreLock lock;
    std::unique_ptr<KeyValueStore> store;
};

std::unique_ptr<EnginePart> makeStorePart() {
    return std::make_unique<StorePart>();
}

namespace {
StorePart& storePart() {
    return EngineState::get<StorePart>(EngineState::Part::Store);
}
// The lock this process holds on its store, if any.
StoreLock& processLock() {
    return storePart().lock;
}
// The program's own observer: it stays installed across resets of the engine.
KeyValueStore::WriteObserver& writeObserver() {
    static KeyValueStore::WriteObserver observer;
    return observer;
}
std::unique_ptr<KeyValueStore>& instanceSlot() {
    return storePart().store;
}
} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new KeyValueStore());
    return *slot;
}

void KeyValueStore::setPath(const std::string& path) {
    resetInstance();
    StorePart& part = storePart();
    part.lock.release(); // the lock belongs to the file it was taken on
    part.path = path;
    part.pathChosen = true;
}

const std::string& KeyValueStore::path() {
    // Asked of the platform only when nobody chose a file, so tests never touch the user's folder.
    StorePart& part = storePart();
    if (!part.pathChosen) {
        part.path = defaultStorePath();
        part.pathChosen = true;
    }
    return part.path;
}

bool KeyValueStore::claim(std::string& error) {
    const std::string& file = path();
    if (file.empty()) return true;
    StoreLock& lock = storePart().lock;
    // A journal of a store in use named as a store, or a store whose journal a game holds as its own:
    // either way two games would share files, and one would move the other's journal aside. Asked
    // before the lock, which would make the file.
    std::string inUse;
    for (const char* suffix : kCompanions) {
        const std::string_view name(file), tail(suffix);
        if (inUse.empty() && name.ends_with(tail) && name.size() > tail.size() &&
            heldByAnother(file.substr(0, file.size() - tail.size())))
            inUse = file.substr(0, file.size() - tail.size());
    }
    for (const char* suffix : kCompanions)
        if (inUse.empty() && heldByAnother(file + suffix)) inUse = file + suffix;
    if (inUse.empty() && lock.take(file) == StoreLock::Outcome::HeldElsewhere) inUse = file;
    if (inUse.empty()) return true;
    lock.release();
    error = "store " + (inUse == file ? file : file + " shares files with the store " + inUse + ", which") +
            " is in use by another copy of the game; one store takes one game at a time";
    return false;
}

void KeyValueStore::resetInstance() {
    instanceSlot().reset();
}

bool KeyValueStore::getBool(const std::string& key, bool def) {
    auto v = mImpl->get(key);
    if (!v || v->type != StoreType::Bool) return def;
    return v->value != 0;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    mImpl->set(key, StoreType::Bool, value ? 1 : 0);
    if (writeObserver()) writeObserver()(key, {StoreType::Bool, value ? 1 : 0});
}

int KeyValueStore::getInt(const std::string& key, int def) {
    auto v = mImpl->get(key);
    if (!v || v->type != StoreType::Int) return def;
    return static_cast<int>(std::clamp<int64_t>(v->value, INT_MIN, INT_MAX));
}

void KeyValueStore::setInt(const std::string& key, int value) {
    mImpl->set(key, StoreType::Int, value);
    if (writeObserver()) writeObserver()(key, {StoreType::Int, value});
}

void KeyValueStore::setWriteObserver(WriteObserver observer) {
    writeObserver() = std::move(observer);
}

std::optional<StoreValue> KeyValueStore::get(const std::string& key) {
    return mImpl->get(key);
}

std::map<std::string, StoreValue> KeyValueStore::all() {
    return mImpl->all();
}

bool KeyValueStore::isVolatile() const {
    return mImpl->isVolatile;
}

void KeyValueStore::lastingCopyFailed(const std::string& why) {
    Impl& s = *mImpl;
    if (s.isVolatile || !s.db) return;
    if (s.inFileTransaction)
        s.abandonFileTransaction(why);
    else
        s.spillToMemory(why);
}

bool KeyValueStore::volatileNoticeDue() {
    StorePart& part = storePart();
    if (!isVolatile() || part.noticeGiven) return false;
    part.noticeGiven = true;
    return true;
}

} // namespace mf
