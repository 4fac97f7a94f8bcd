// The persistent key-value store on SQLite: durable single-statement writes, and a bad file kept aside.
#include "engine/io/KeyValueStore.h"

#include "engine/core/EngineState.h"
#include "engine/io/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace mf {

namespace fs = std::filesystem;

namespace {

std::string& configuredPath();
std::unique_ptr<KeyValueStore>& instanceSlot();

// Why a store file could not be used. Busy and out-of-memory are not faults of the file: such a
// file is left where it is and the game runs on a memory store instead.
enum class Fault { None, BadFile, Transient };

struct OpenError {
    Fault fault = Fault::None;
    std::string what;
};

Fault classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
        return Fault::Transient;
    default:
        return Fault::BadFile;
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
    // Short: the only other user of the file would be a second copy of the game.
    sqlite3_busy_timeout(db, 250);
    std::vector<std::string> rows;
    // One fault is enough to reject the file, and keeps the log to one line.
    int rc = queryTexts(db, "PRAGMA quick_check(1)", rows);
    if (rc != SQLITE_OK) return sqliteError(db, rc, "integrity check");
    if (rows.size() != 1 || rows[0] != "ok")
        return {Fault::BadFile, "failed integrity check: " + oneLine(rows.empty() ? "no result" : rows[0])};
    if (onDisk && sqlite3_db_readonly(db, "main") == 1) return {Fault::BadFile, "the file is read-only"};
    bool missing = false;
    OpenError schema = checkSchema(db, missing);
    if (schema.fault != Fault::None) return schema;

    if (onDisk) {
        rows.clear();
        rc = queryTexts(db, "PRAGMA journal_mode=WAL", rows);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "switching to the WAL journal");
        if (rows.empty() || lower(rows[0]) != "wal")
            log("store: WAL journal refused, using '%s' instead", rows.empty() ? "?" : rows[0].c_str());
    }
    // Every commit reaches the disk before the write returns.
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

// Moves the file and its journal files to the first free "<file>.corrupt-N"; never overwrites.
bool moveAside(const std::string& file, std::string& aside, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        std::string candidate = file + ".corrupt-" + std::to_string(n);
        bool taken = existsAny(candidate);
        for (const char* suffix : kCompanions)
            taken = taken || existsAny(candidate + suffix);
        if (taken) continue;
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

} // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    bool isVolatile = false;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* allStmt = nullptr;

    ~Impl() { close(); }

    void close() {
        for (sqlite3_stmt** s : {&getStmt, &setStmt, &allStmt}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    OpenError open(const std::string& file, bool inMemory) {
        close();
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &db, flags, nullptr);
        OpenError err;
        if (rc != SQLITE_OK)
            err = sqliteError(db, rc, "opening");
        else
            err = prepareDatabase(db, !inMemory);
        if (err.fault == Fault::None) err = prepareStatements();
        if (err.fault != Fault::None) close();
        isVolatile = inMemory;
        return err;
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

    void openAt(const std::string& file) {
        std::error_code ec;
        fs::path parent = fs::path(file).parent_path();
        if (!parent.empty() && !fs::exists(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec) {
                fallBackToMemory(file, "cannot create its folder (" + ec.message() + ")");
                return;
            }
        }
        OpenError err;
        if (isRegularFile(file) && hasForeignHeader(file))
            err = {Fault::BadFile, "file is not a database (no database header)"};
        else
            err = open(file, false);
        if (err.fault == Fault::None) return;
        if (err.fault == Fault::Transient || !isRegularFile(file)) {
            fallBackToMemory(file, err.what);
            return;
        }
        std::string aside, moveError;
        if (!moveAside(file, aside, moveError)) {
            fallBackToMemory(file, err.what + "; could not move it aside (" + moveError + ")");
            return;
        }
        log("store %s is unusable (%s); kept it as %s and started an empty store", file.c_str(),
            err.what.c_str(), aside.c_str());
        OpenError again = open(file, false);
        if (again.fault != Fault::None) fallBackToMemory(file, again.what);
    }

    void fallBackToMemory(const std::string& file, const std::string& why) {
        log("store %s cannot be used (%s); keeping progress in memory only, nothing will be saved",
            file.c_str(), why.c_str());
        OpenError err = open(file, true);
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
        sqlite3_reset(setStmt);
        sqlite3_bind_text(setStmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(setStmt, 2, type == StoreType::Bool ? 0 : 1);
        sqlite3_bind_int64(setStmt, 3, value);
        int rc = sqlite3_step(setStmt);
        if (rc != SQLITE_DONE)
            logOnce("store-write-" + std::to_string(rc),
                    std::string("store: a write failed: ") + sqlite3_errmsg(db));
        sqlite3_reset(setStmt);
        sqlite3_clear_bindings(setStmt);
    }

    std::map<std::string, StoreValue> all() {
        std::map<std::string, StoreValue> out;
        if (!allStmt) return out;
        sqlite3_reset(allStmt);
        int rc;
        while ((rc = sqlite3_step(allStmt)) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(allStmt, 0);
            int type = sqlite3_column_int(allStmt, 1);
            if (!k || (type != 0 && type != 1)) continue;
            std::string key(reinterpret_cast<const char*>(k),
                            static_cast<size_t>(sqlite3_column_bytes(allStmt, 0)));
            out[key] =
                StoreValue{type == 0 ? StoreType::Bool : StoreType::Int, sqlite3_column_int64(allStmt, 2)};
        }
        if (rc != SQLITE_DONE)
            logOnce("store-read-" + std::to_string(rc),
                    std::string("store: listing failed: ") + sqlite3_errmsg(db));
        sqlite3_reset(allStmt);
        return out;
    }
};

KeyValueStore::KeyValueStore() : mImpl(std::make_unique<Impl>()) {
    mImpl->openAt(path());
}

KeyValueStore::~KeyValueStore() = default;

// The chosen file and the store open on it.
struct StorePart : EnginePart {
    std::string path;
    std::unique_ptr<KeyValueStore> store;
};

std::unique_ptr<EnginePart> makeStorePart() {
    return std::make_unique<StorePart>();
}

namespace {
std::string& configuredPath() {
    return EngineState::get<StorePart>(EngineState::Part::Store).path;
}
std::unique_ptr<KeyValueStore>& instanceSlot() {
    return EngineState::get<StorePart>(EngineState::Part::Store).store;
}
} // namespace

KeyValueStore& KeyValueStore::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new KeyValueStore());
    return *slot;
}

void KeyValueStore::setPath(const std::string& path) {
    resetInstance();
    configuredPath() = path;
}

const std::string& KeyValueStore::path() {
    // Asked of the platform only when nobody chose a file, so tests never touch the user's folder.
    if (configuredPath().empty()) configuredPath() = defaultStorePath();
    return configuredPath();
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
}

int KeyValueStore::getInt(const std::string& key, int def) {
    auto v = mImpl->get(key);
    if (!v || v->type != StoreType::Int) return def;
    return static_cast<int>(std::clamp<int64_t>(v->value, INT_MIN, INT_MAX));
}

void KeyValueStore::setInt(const std::string& key, int value) {
    mImpl->set(key, StoreType::Int, value);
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

} // namespace mf
