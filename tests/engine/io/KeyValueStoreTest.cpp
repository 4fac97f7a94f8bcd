// The SQLite key-value store: round trips, types, durability of each write, and bad files kept aside.
#include "engine/io/KeyValueStore.h"
#include "tests/engine/io/LogCapture.h"
#include "tests/engine/io/TempStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using mf::KeyValueStore;
using mf::StoreType;
using mf::StoreValue;
using mf::test::LogCapture;
using mf::test::TempStore;

// A second, raw connection: sees only what the store has committed.
struct RawDb {
    // sqlite3_open creates the file when there is none, so makeDb can build a database from
    // nothing through this same type.
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    // ASSERT_EQ needs a void function and returns only from here: a failing statement marks the
    // test as failed, but the caller runs on.
    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

class KeyValueStoreTest : public ::testing::Test {
  protected:
    TempStore tmp;
    // Asks for the instance on each call, because tests drop it with resetInstance or switch files
    // with setPath. A reference taken before either must not be used afterwards; call store()
    // again.
    KeyValueStore& store() { return KeyValueStore::getInstance(); }
};

// The defaults passed when reading differ from the values written, so a key lost on the way cannot
// pass by luck. The odd key holds quotes and SQL, which would break a statement that had the key
// pasted into its text.
TEST_F(KeyValueStoreTest, ValuesRoundTripAndSurviveReopening) {
    const std::string odd = "quote ' and \"; DROP TABLE kv; --";
    {
        auto& s = store();
        EXPECT_FALSE(s.isVolatile());
        s.setBool("TeachSkill", false);
        s.setBool("TankState-0", true);
        s.setInt("DiamondAmount", 1150);
        s.setInt("Min", INT_MIN);
        s.setInt("Max", INT_MAX);
        s.setInt(odd, 7);
        s.setInt("中文键", -3);
    }
    // Drops the open store, so the reads below have to come from the file and not from anything
    // the first instance held.
    KeyValueStore::resetInstance();
    auto& s = store();
    EXPECT_FALSE(s.getBool("TeachSkill", true));
    EXPECT_TRUE(s.getBool("TankState-0", false));
    EXPECT_EQ(s.getInt("DiamondAmount", 0), 1150);
    EXPECT_EQ(s.getInt("Min", 0), INT_MIN);
    EXPECT_EQ(s.getInt("Max", 0), INT_MAX);
    EXPECT_EQ(s.getInt(odd, 0), 7);
    EXPECT_EQ(s.getInt("中文键", 0), -3);
    EXPECT_EQ(s.get("TeachSkill"), (StoreValue{StoreType::Bool, 0}));
    EXPECT_EQ(s.get("DiamondAmount"), (StoreValue{StoreType::Int, 1150}));
    EXPECT_EQ(s.get("Absent"), std::nullopt);
    // Seven distinct keys were written; the lookup of "Absent" just above must not have added an
    // eighth.
    EXPECT_EQ(s.all().size(), 7u);
}

TEST_F(KeyValueStoreTest, AbsentKeysAndKeysOfTheOtherTypeReadTheDefault) {
    LogCapture cap;
    auto& s = store();
    EXPECT_EQ(s.getInt("PassLevel", 1), 1);
    EXPECT_TRUE(s.getBool("TeachSkill", true));
    s.setBool("Flag", true);
    s.setInt("Count", 5);
    // The stored type is part of the match: a boolean true is not read as 1, and 5 is not read as
    // true. "Count" is asked with both defaults, since one alone could agree with a conversion by
    // chance.
    EXPECT_EQ(s.getInt("Flag", 42), 42);
    EXPECT_FALSE(s.getBool("Count", false));
    EXPECT_TRUE(s.getBool("Count", true));
    // Writing the other type replaces the value and its type.
    s.setInt("Flag", 9);
    EXPECT_EQ(s.getInt("Flag", 0), 9);
    EXPECT_TRUE(s.getBool("Flag", true));
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(KeyValueStoreTest, AllListsEveryKeyInKeyOrder) {
    auto& s = store();
    EXPECT_TRUE(s.all().empty());
    s.setInt("TankLevel-3", 4);
    s.setBool("ReceivedDiamondState", false);
    s.setInt("DiamondAmount", 900);
    // The second write of the key replaces 900 with 870, so three keys are listed and not four
    // entries.
    s.setInt("DiamondAmount", 870);
    std::map<std::string, StoreValue> expected = {{"DiamondAmount", {StoreType::Int, 870}},
                                                  {"ReceivedDiamondState", {StoreType::Bool, 0}},
                                                  {"TankLevel-3", {StoreType::Int, 4}}};
    EXPECT_EQ(s.all(), expected);
}

TEST_F(KeyValueStoreTest, EachWriteIsCommittedInTheAgreedFormat) {
    auto& s = store();
    s.setInt("DiamondAmount", 1234);
    s.setBool("TeachSkill", false);
    // Still open: another connection must already see the committed rows.
    RawDb raw(tmp.file());
    // Type and value are joined to check both columns at once: an integer is stored with type 1, a
    // boolean with type 0, and false as value 0. Files already written depend on these numbers.
    EXPECT_EQ(raw.text("SELECT type || ':' || value FROM kv WHERE key = 'DiamondAmount'"), "1:1234");
    EXPECT_EQ(raw.text("SELECT type || ':' || value FROM kv WHERE key = 'TeachSkill'"), "0:0");
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    // Each column prints as name, type, not-null flag and primary-key position, so "key TEXT 0 1"
    // is the primary key without a NOT NULL of its own. The word notnull is quoted because it is
    // also an SQL keyword.
    EXPECT_EQ(raw.text("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk, ', ') "
                       "FROM pragma_table_info('kv')"),
              "key TEXT 0 1, type INTEGER 1 0, value INTEGER 1 0");
}

TEST_F(KeyValueStoreTest, AWriteOfTheValueAlreadyThereCommitsNothing) {
    auto& s = store();
    s.setBool("TankState-0", true);
    s.setInt("DiamondAmount", 30);
    // The file's data version, as another connection sees it, moves with each commit it did not make.
    RawDb raw(tmp.file());
    struct Case {
        const char* name;
        std::function<void()> write;
        bool commits;
    };
    // The cases share one store and run in order, each building on the last. The third leaves 31,
    // which the fifth writes again without a commit. The fourth writes 1 over a boolean true, also
    // kept as 1: only the type differs, and that must be enough to commit.
    const Case cases[] = {
        {"the same boolean", [&] { s.setBool("TankState-0", true); }, false},
        {"the same number", [&] { s.setInt("DiamondAmount", 30); }, false},
        {"another number", [&] { s.setInt("DiamondAmount", 31); }, true},
        {"the same digit as the other type", [&] { s.setInt("TankState-0", 1); }, true},
        {"the same value inside a transaction",
         [&] {
             KeyValueStore::Transaction together;
             s.setInt("DiamondAmount", 31);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Data versions can be compared only when read on the same connection, so both readings go
        // through raw, one right before the write and one right after.
        const std::string before = raw.text("PRAGMA data_version");
        c.write();
        EXPECT_EQ(raw.text("PRAGMA data_version") != before, c.commits);
    }
    EXPECT_EQ(s.get("TankState-0"), (StoreValue{StoreType::Int, 1}));
    EXPECT_EQ(s.get("DiamondAmount"), (StoreValue{StoreType::Int, 31}));
    // Reopening shows that the last skipped write was skipped because 31 was already in the file,
    // not merely in memory.
    KeyValueStore::resetInstance();
    EXPECT_EQ(store().get("DiamondAmount"), (StoreValue{StoreType::Int, 31})) << "and it stays there";
}

TEST_F(KeyValueStoreTest, SetPathSwitchesFilesAndCreatesMissingFolders) {
    // The first file gets 1 and the second gets 2. Reading the default 1000 after the switch, and
    // 1 after switching back, shows that neither file sees the other's value.
    store().setInt("DiamondAmount", 1);
    std::string nested = (tmp.dir() / "a" / "b" / "other.db").string();
    KeyValueStore::setPath(nested);
    EXPECT_EQ(KeyValueStore::path(), nested);
    EXPECT_FALSE(store().isVolatile());
    EXPECT_EQ(store().getInt("DiamondAmount", 1000), 1000);
    store().setInt("DiamondAmount", 2);
    EXPECT_TRUE(fs::is_regular_file(nested));
    KeyValueStore::setPath(tmp.file());
    EXPECT_EQ(store().getInt("DiamondAmount", 1000), 1);
}

// A store path is outside input (--store): SQLite must open exactly the file of that name and read no
// meaning into it, even relative to the working folder, where ":memory:" and "file:" URIs would
// otherwise be no file or another file with other rules.
TEST_F(KeyValueStoreTest, FileNamesMeanNothingToSqlite) {
    // The working folder belongs to the whole process, so it is put back at the end. The store is
    // pointed at tmp.file() before that, while the relative names still lead into the temporary
    // folder.
    const fs::path before = fs::current_path();
    fs::current_path(tmp.dir());
    // Read as SQLite reads special names, the first two would live in memory, the third would open
    // other.db without locking, and the last would decode %25 to a percent sign and become
    // "100%.db".
    for (const char* name :
         {":memory:", "file:uri.db?mode=memory", "file:other.db?nolock=1#x", "100%25.db"}) {
        SCOPED_TRACE(name);
        KeyValueStore::setPath(name);
        store().setInt("DiamondAmount", 4321);
        EXPECT_FALSE(store().isVolatile());
        // A database in memory would vanish with this reset, so finding 4321 afterwards proves
        // there is a file behind the name.
        KeyValueStore::resetInstance();
        EXPECT_EQ(store().getInt("DiamondAmount", 1000), 4321) << "kept in the file of that name";
        KeyValueStore::resetInstance();
        // With the folder in front, the name no longer begins with ":memory:" or "file:", so this
        // connection opens it literally and shows which file the store used.
        RawDb raw((tmp.dir() / name).string());
        EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'DiamondAmount'"), "4321");
    }
    // These are the files that would have appeared had the names been taken as URIs.
    EXPECT_FALSE(fs::exists(tmp.dir() / "uri.db"));
    EXPECT_FALSE(fs::exists(tmp.dir() / "other.db"));
    EXPECT_FALSE(fs::exists(tmp.dir() / "100%.db"));
    KeyValueStore::setPath(tmp.file());
    fs::current_path(before);
}

// Writers of bad store files, each with a word that the single log line must carry.
struct BadFile {
    const char* name;
    const char* fault;
    // Must leave a non-empty file at the path; the test checks this before it opens the store.
    std::function<void(const std::string& path)> make;
};

// The connection closes when raw goes out of scope, so the file is complete on return and callers
// can cut or damage its bytes.
void makeDb(const std::string& path, const std::string& sql) {
    RawDb raw(path);
    raw.exec(sql);
}

// Starts with a byte no database starts with, and holds a NUL like binary junk would.
const char kGarbage[] = "\x89garbage\0\x01\x02 bytes, no header";

// The cases run from a file that is no database at all to one that fails only a deep check. For
// the garbage, the length sizeof kGarbage - 1 keeps the NUL in the middle and drops the literal's
// own terminator; built from the pointer alone, the string would stop at that NUL.
std::vector<BadFile> badFiles() {
    return {
        {"garbage", "not a database",
         [](const std::string& p) { TempStore::writeBytes(p, std::string(kGarbage, sizeof kGarbage - 1)); }},
        {"other program's database", "wrong schema",
         [](const std::string& p) {
             makeDb(p, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('a', 1)");
         }},
        {"kv table of other columns", "wrong schema",
         [](const std::string& p) { makeDb(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)"); }},
        {"truncated after the header", "malformed",
         [](const std::string& p) {
             makeDb(
                 p,
                 "PRAGMA journal_mode=DELETE; CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                 "value INTEGER NOT NULL); INSERT INTO kv VALUES('DiamondAmount', 1, 5)");
             // A SQLite header is 100 bytes long, so the file still introduces itself as a
             // database but has lost the schema and the rows behind it.
             TempStore::writeBytes(p, TempStore::readBytes(p).substr(0, 100));
         }},
        {"damaged pages", "integrity check",
         [](const std::string& p) {
             std::string sql =
                 "PRAGMA journal_mode=DELETE; CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT "
                 "NULL, value INTEGER NOT NULL);";
             // The keys are at least 46 characters long, so 400 of them need over 18,000 bytes and
             // the table spreads over several 4096-byte pages. A smaller one might leave nothing
             // beyond the first page to damage.
             for (int i = 0; i < 400; ++i)
                 sql += "INSERT INTO kv VALUES('key-" + std::to_string(i) + "-" + std::string(40, 'k') +
                        "', 1, " + std::to_string(i) + ");";
             makeDb(p, sql);
             std::string bytes = TempStore::readBytes(p);
             // Starts 8 bytes into the second 4096-byte page and changes every seventh byte: 4104,
             // 4111, 4118 and so on. The first page, with the header and the schema, stays whole,
             // so the columns still look right and the damage is left for the integrity check to
             // find.
             for (size_t i = 4096 + 8; i < bytes.size(); i += 7)
                 bytes[i] = '\xa5';
             TempStore::writeBytes(p, bytes);
         }},
    };
}

TEST_F(KeyValueStoreTest, BadFileIsKeptAsideWithOneLogLineAndTheStoreStartsEmpty) {
    for (const auto& bad : badFiles()) {
        SCOPED_TRACE(bad.name);
        // The store from the round before still has the file open; it must be closed before its
        // files are removed and replaced. Clearing the old aside files as well lets each round
        // expect the number 1 again.
        KeyValueStore::resetInstance();
        for (const char* suffix : {"", "-wal", "-shm", ".corrupt-1", ".corrupt-1-wal", ".corrupt-1-shm"})
            fs::remove(tmp.file() + suffix);
        bad.make(tmp.file());
        const std::string original = TempStore::readBytes(tmp.file());
        ASSERT_FALSE(original.empty());

        // Capturing starts before store() because opening is what writes the line.
        LogCapture cap;
        auto& s = store();
        ASSERT_EQ(cap.lines().size(), 1u);
        const std::string& line = cap.lines()[0];
        EXPECT_NE(line.find(tmp.file()), std::string::npos) << line;
        EXPECT_NE(line.find(bad.fault), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_NE(line.find(tmp.file() + ".corrupt-1"), std::string::npos) << line;

        // Compared without printing: the bytes of a database do not make a readable message.
        EXPECT_TRUE(TempStore::readBytes(tmp.file() + ".corrupt-1") == original)
            << "the kept file was changed";
        EXPECT_FALSE(s.isVolatile());
        EXPECT_TRUE(s.all().empty());
        EXPECT_EQ(s.getInt("DiamondAmount", 1000), 1000);
        s.setInt("DiamondAmount", 77);
        KeyValueStore::resetInstance();
        EXPECT_EQ(store().getInt("DiamondAmount", 0), 77);
        // Still one line: writing to the fresh file and reopening it found nothing more to report.
        EXPECT_EQ(cap.lines().size(), 1u);
    }
}

TEST_F(KeyValueStoreTest, EarlierAsideFilesAreNeverOverwrittenAndJournalsMoveAlong) {
    TempStore::writeBytes(tmp.file(), "first bad file, long enough to be no database");
    TempStore::writeBytes(tmp.file() + "-wal", "first wal");
    TempStore::writeBytes(tmp.file() + "-journal", "first journal");
    // Called only for its effect: opening finds the bad file and moves it aside with its journals.
    // The reset then closes the new store, so that a second bad file can be put in its place.
    store();
    KeyValueStore::resetInstance();
    // A lone journal with no ".corrupt-2" beside it. The number 2 must still count as taken, or
    // the second bad file would be paired with a journal that is not its own; it goes to 3
    // instead.
    TempStore::writeBytes(tmp.file() + ".corrupt-2-wal", "someone's leftover");
    TempStore::writeBytes(tmp.file(), "second bad file, long enough to be no database");
    LogCapture cap;
    store();
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(TempStore::readBytes(tmp.file() + ".corrupt-1"),
              "first bad file, long enough to be no database");
    EXPECT_EQ(TempStore::readBytes(tmp.file() + ".corrupt-1-wal"), "first wal");
    EXPECT_EQ(TempStore::readBytes(tmp.file() + ".corrupt-1-journal"), "first journal");
    EXPECT_EQ(TempStore::readBytes(tmp.file() + ".corrupt-2-wal"), "someone's leftover");
    EXPECT_FALSE(fs::exists(tmp.file() + ".corrupt-2"));
    EXPECT_EQ(TempStore::readBytes(tmp.file() + ".corrupt-3"),
              "second bad file, long enough to be no database");
    EXPECT_NE(cap.lines()[0].find(".corrupt-3"), std::string::npos) << cap.lines()[0];
}

TEST_F(KeyValueStoreTest, UnusableFolderFallsBackToMemoryWithOneLogLine) {
    // A plain file stands where a folder is needed, so the path cannot be created even by root,
    // whom folder permissions would not stop.
    TempStore::writeBytes((tmp.dir() / "plainfile").string(), "x");
    std::string impossible = (tmp.dir() / "plainfile" / "moatfall.db").string();
    KeyValueStore::setPath(impossible);
    LogCapture cap;
    auto& s = store();
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find(impossible), std::string::npos) << cap.lines()[0];
    EXPECT_TRUE(s.isVolatile());
    s.setInt("DiamondAmount", 5);
    s.setBool("TeachSkill", false);
    EXPECT_EQ(s.getInt("DiamondAmount", 0), 5);
    EXPECT_FALSE(s.getBool("TeachSkill", true));
    EXPECT_EQ(s.all().size(), 2u);
    // Later writes and reads in memory add no further lines to the one from opening.
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST_F(KeyValueStoreTest, ALockedStoreIsLeftAloneNotMovedAside) {
    // A store busy in another process is no fault of the file: it must not be renamed away.
    makeDb(tmp.file(),
           "PRAGMA journal_mode=DELETE; CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
           "value INTEGER NOT NULL); INSERT INTO kv VALUES('DiamondAmount', 1, 321)");
    {
        // The file was built in DELETE journal mode because there an exclusive transaction shuts
        // out readers too; in WAL mode the store could still read beside it.
        RawDb holder(tmp.file());
        holder.exec("BEGIN EXCLUSIVE");
        LogCapture cap;
        EXPECT_TRUE(store().isVolatile());
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_FALSE(fs::exists(tmp.file() + ".corrupt-1"));
        // The store in memory has to go first, or the store() call after the lock is released
        // would return it again instead of trying the file. Reading 321 then shows that the file
        // was left as it was.
        KeyValueStore::resetInstance();
        holder.exec("ROLLBACK");
    }
    EXPECT_FALSE(store().isVolatile());
    EXPECT_EQ(store().getInt("DiamondAmount", 0), 321);
}

} // namespace

namespace {

TEST_F(KeyValueStoreTest, ATransactionsWritesReachTheFileTogetherWhenTheOutermostEnds) {
    auto& s = store();
    s.setInt("DiamondAmount", 1000);
    RawDb raw(tmp.file());
    // Reads through the second connection, so it tells what has been committed and not what the
    // store sees inside its own transaction.
    auto committed = [&](const char* key) {
        return raw.text(std::string("SELECT value FROM kv WHERE key = '") + key + "'");
    };
    {
        KeyValueStore::Transaction outer;
        s.setInt("DiamondAmount", 1150);
        {
            KeyValueStore::Transaction inner;
            s.setInt("NowDay", 6);
        }
        // Inside, the writes read back; outside, nothing of them is on the file yet.
        EXPECT_EQ(s.getInt("DiamondAmount", 0), 1150);
        EXPECT_EQ(s.all().at("NowDay").value, 6);
        // The inner transaction has already ended here, yet the file still holds 1000 and no
        // NowDay: only the end of the outer one commits.
        EXPECT_EQ(committed("DiamondAmount"), "1000");
        EXPECT_EQ(committed("NowDay"), "<none>");
    }
    EXPECT_EQ(committed("DiamondAmount"), "1150");
    EXPECT_EQ(committed("NowDay"), "6");
}

TEST_F(KeyValueStoreTest, ATransactionHoldsTheWriteLockFromItsFirstReadToItsEnd) {
    auto& s = store();
    s.setInt("DiamondAmount", 1000);
    RawDb other(tmp.file());
    // With no waiting time, a held lock gives SQLITE_BUSY at once instead of stalling the test.
    sqlite3_busy_timeout(other.db, 0);
    {
        KeyValueStore::Transaction t;
        // Before anything is written, another user can no longer change what was read.
        int amount = s.getInt("DiamondAmount", 0);
        EXPECT_EQ(sqlite3_exec(other.db, "UPDATE kv SET value = 1 WHERE key = 'DiamondAmount'", nullptr,
                               nullptr, nullptr),
                  SQLITE_BUSY);
        s.setInt("DiamondAmount", amount - 90);
    }
    // The lock is free again, so the other connection can write. The sum shows that neither change
    // was lost: 1000 - 90 = 910, and 910 + 1 = 911.
    other.exec("UPDATE kv SET value = value + 1 WHERE key = 'DiamondAmount'");
    EXPECT_EQ(s.getInt("DiamondAmount", 0), 911);
    EXPECT_FALSE(s.isVolatile());
}

TEST_F(KeyValueStoreTest, ADiskThatFillsDuringPlayKeepsProgressInMemoryAndTheFileAsItWas) {
    fs::path mnt = tmp.dir() / "small";
    fs::create_directories(mnt);
    // The user is checked first, so no mount is attempted without root; if the mount itself fails,
    // the test is skipped as well.
    if (geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=128k tmpfs '" + mnt.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    // As a destructor this also runs when an ASSERT leaves the test early. The store is closed
    // before unmounting because its file lies on the mount, and all this happens before the
    // fixture's temporary folder is cleaned up.
    struct Unmount {
        fs::path p;
        ~Unmount() {
            KeyValueStore::resetInstance();
            std::system(("umount -l '" + p.string() + "'").c_str());
        }
    } unmount{mnt};
    std::string file = (mnt / "moatfall.db").string();
    KeyValueStore::setPath(file);
    store().setInt("DiamondAmount", 4321);
    {
        // Flushing after each block sends it to the disk, so a full disk is noticed at once and
        // ends the loop. The inner scope then closes the file.
        std::ofstream filler((mnt / "filler").string(), std::ios::binary);
        std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    LogCapture cap;
    int i = 0;
    // How many writes still fit is not known beforehand, so the loop runs until the store gives up
    // on the file. The limit of 2000 turns a disk that never fills into a failed assert rather
    // than an endless loop.
    for (; i < 2000 && !store().isVolatile(); ++i)
        store().setInt("Key-" + std::to_string(i), i);
    ASSERT_TRUE(store().isVolatile()) << "the disk never filled";
    // Keeps counting from the same i, so these 50 keys are new. They show that writing goes on in
    // memory and that the failure is logged once, not per write.
    for (int j = 0; j < 50; ++j, ++i)
        store().setInt("Key-" + std::to_string(i), i);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines()[0].find(file), std::string::npos) << cap.lines()[0];
    // Every value, the one whose write failed too, reads back from memory.
    for (int j = 0; j < i; ++j)
        ASSERT_EQ(store().getInt("Key-" + std::to_string(j), -1), j) << j;
    EXPECT_EQ(store().getInt("DiamondAmount", 0), 4321);
    // The next run, with room again, finds what the file had and was never moved aside.
    fs::remove(mnt / "filler");
    // The volatile store stays in use until it is dropped; only a new instance tries the file
    // again.
    KeyValueStore::resetInstance();
    EXPECT_FALSE(store().isVolatile());
    EXPECT_EQ(store().getInt("DiamondAmount", 0), 4321);
    EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
}

} // namespace
