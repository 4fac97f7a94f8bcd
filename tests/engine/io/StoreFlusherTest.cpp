// The store's flushing thread: commits flushed off the writer's thread, a failed flush reported and
// turned into progress kept in memory, and the journal copied into the database once it has grown.
#include "engine/io/StoreFlusher.h"
#include "engine/io/KeyValueStore.h"
#include "tests/engine/io/LogCapture.h"
#include "tests/engine/io/TempStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using mf::KeyValueStore;
using mf::StoreFlusher;
using mf::test::LogCapture;
using mf::test::TempStore;

TEST(StoreFlusher, FlushesWhatIsThereAndNamesAJournalItCannotFlush) {
    TempStore tmp;
    const std::string file = tmp.file();
    struct Case {
        const char* name;
        void (*make)(const std::string& journal);
        bool flushed;
    } cases[] = {
        {"a journal", [](const std::string& j) { TempStore::writeBytes(j, "frames"); }, true},
        {"no journal (the last connection copied it in)", [](const std::string&) {}, true},
        // A FIFO takes no flush: the disk can never be said to hold it.
        {"a journal that cannot be flushed",
         [](const std::string& j) { ASSERT_EQ(mkfifo(j.c_str(), 0600), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file + "-wal");
        c.make(file + "-wal");
        auto flusher = StoreFlusher::start(file, "file:" + file);
        ASSERT_TRUE(flusher);
        EXPECT_TRUE(flusher->drain()) << "nothing committed yet";
        flusher->committed();
        flusher->committed();
        EXPECT_EQ(flusher->drain(), c.flushed);
        const std::string failure = flusher->failure();
        EXPECT_EQ(failure.empty(), c.flushed) << failure;
        if (!c.flushed) {
            EXPECT_NE(failure.find(file + "-wal"), std::string::npos) << failure;
        }
    }
}

TEST(StoreFlusher, AFailedFlushKeepsProgressInMemoryFromThenOn) {
    TempStore tmp;
    LogCapture log;
    auto& store = KeyValueStore::getInstance();
    store.setInt("DiamondAmount", 1200);
    ASSERT_FALSE(store.isVolatile());
    // The journal's name now leads to something no flush reaches; the connection writes on into the
    // journal it has open.
    const std::string journal = tmp.file() + "-wal", fifo = tmp.file() + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::rename(fifo, journal);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int value = 1200;
    while (!store.isVolatile() && std::chrono::steady_clock::now() < until) {
        store.setInt("DiamondAmount", ++value);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(store.isVolatile()) << "a failed flush was never noticed";
    EXPECT_TRUE(store.volatileNoticeDue());
    // The game plays on with every value it had, the last one included.
    store.setInt("DiamondAmount", value + 1);
    EXPECT_EQ(store.getInt("DiamondAmount", 0), value + 1);
    bool named = false;
    for (const std::string& line : log.lines())
        named = named || (line.find("flushing to the disk failed") != std::string::npos &&
                          line.find(journal) != std::string::npos);
    EXPECT_TRUE(named);
}

TEST(StoreFlusher, AGrownJournalIsCopiedIntoTheDatabaseFileWhileTheGameRuns) {
    TempStore tmp;
    auto& store = KeyValueStore::getInstance();
    store.setInt("Key-0", 0);
    const auto emptySize = fs::file_size(tmp.file());
    // Each commit adds at least a page of 4 KiB to the journal: well past the 4 MiB that call for a copy.
    for (int i = 1; i < 1500; ++i)
        store.setInt("Key-" + std::to_string(i), i);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::file_size(tmp.file()) == emptySize && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(fs::file_size(tmp.file()), emptySize) << "the journal was never copied in";
    EXPECT_EQ(store.getInt("Key-1499", 0), 1499);
}

} // namespace
