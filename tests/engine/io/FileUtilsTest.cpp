// Search-path lookup under the assets root, and whole-file reads.
#include "engine/io/FileUtils.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using mf::FileUtils;
using mf::test::TempStore;

// Looks up asset names through the FileUtils singleton against a small tree of real files. SetUp
// builds that tree in the fixture's temporary store and points the assets root at it, with the
// same file name in several folders so that the order of lookup shows. The tests then add search
// paths or change the root and compare the full path that comes back, where an empty string means
// not found. Both hits and misses are remembered, so a change on disk shows only after the root or
// the search paths change.
class FileUtilsTest : public EngineFixture {
  protected:
    void SetUp() override {
        root = store().dir() / "assets";
        for (const char* f : {"both.txt", "csb/both.txt", "csb/enemy1/1.csb", "extra/late.txt",
                              "csb/late.txt", "music/enter.mp3", "only-root.txt"}) {
            // Parents must exist before the write; for a name without a folder this makes the root
            // itself.
            fs::create_directories((root / f).parent_path());
            TempStore::writeBytes((root / f).string(), f);
        }
        // A folder named like an image, to show that existing on disk is not enough for a match.
        fs::create_directories(root / "folder.png");
        FileUtils::getInstance().setAssetsRoot(root.string());
    }
    fs::path root;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAfterTheRoot) {
    auto& fu = FileUtils::getInstance();
    fu.addSearchPath("csb/");
    fu.addSearchPath("extra"); // without the trailing slash
    // The empty first entry is the root itself, and "extra" has gained its slash, so an entry can
    // be put straight in front of a name.
    EXPECT_EQ(fu.getSearchPaths(), (std::vector<std::string>{"", "csb/", "extra/"}));

    struct Case {
        const char* name;
        const char* expected; // relative to the root; nullptr when nothing matches
    } cases[] = {
        {"both.txt", "both.txt"},                 // the root comes before "csb/"
        {"enemy1/1.csb", "csb/enemy1/1.csb"},     // found through "csb/"
        {"late.txt", "csb/late.txt"},             // "csb/" was added before "extra/"
        {"csb/enemy1/1.csb", "csb/enemy1/1.csb"}, // a name that already has its folder
        {"music/enter.mp3", "music/enter.mp3"},
        {"only-root.txt", "only-root.txt"},
        {"missing.png", nullptr},
        {"folder.png", nullptr}, // a folder is not a file
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string full = fu.fullPathForFilename(c.name);
        if (c.expected) {
            EXPECT_EQ(full, (root / c.expected).string());
            EXPECT_TRUE(fu.isFileExist(c.name));
        } else {
            EXPECT_EQ(full, "");
            EXPECT_FALSE(fu.isFileExist(c.name));
        }
    }
}

TEST_F(FileUtilsTest, RootWithOrWithoutTrailingSlashAndAbsoluteNames) {
    auto& fu = FileUtils::getInstance();
    fu.setAssetsRoot(root.string() + "/");
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), root.string() + "/both.txt");

    std::string absolute = (root / "csb/late.txt").string();
    // An absolute name is not joined to the root, but the file must still exist, as the next check
    // shows.
    EXPECT_EQ(fu.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(fu.fullPathForFilename((root / "nope.txt").string()), "");
}

TEST_F(FileUtilsTest, AnswersAreRememberedUntilTheRootOrSearchPathsChange) {
    auto& fu = FileUtils::getInstance();
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), (root / "both.txt").string());
    EXPECT_EQ(fu.fullPathForFilename("late.txt"), "");
    // The disk is not asked again: a file gone or come since keeps its first answer.
    fs::remove(root / "both.txt");
    TempStore::writeBytes((root / "late.txt").string(), "late");
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), (root / "both.txt").string());
    EXPECT_EQ(fu.fullPathForFilename("late.txt"), "");
    // A new search path or root forgets every answer, found or not.
    fu.addSearchPath("csb/");
    // With the root's copy deleted, the fresh lookup falls through to "csb/". The next name goes
    // the other way: its new copy in the root now wins over "csb/late.txt".
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), (root / "csb/both.txt").string());
    EXPECT_EQ(fu.fullPathForFilename("late.txt"), (root / "late.txt").string());
    // The root moves to "extra", which holds late.txt directly but has no both.txt, in itself or
    // under "csb/".
    fu.setAssetsRoot((root / "extra").string());
    EXPECT_EQ(fu.fullPathForFilename("late.txt"), (root / "extra/late.txt").string());
    EXPECT_EQ(fu.fullPathForFilename("both.txt"), "");
}

TEST_F(FileUtilsTest, ResetForgetsRootAndSearchPaths) {
    FileUtils::getInstance().addSearchPath("csb/");
    mf::EngineState::reset();
    EXPECT_EQ(FileUtils::getInstance().getAssetsRoot(), "");
    // Back to the single root entry, not to an empty list.
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths(), std::vector<std::string>{""});
}

TEST_F(FileUtilsTest, GetContentsReadsWholeBinaryFiles) {
    // The explicit length carries the string past its NUL; without it the constructor would stop
    // after "PNG".
    std::string bytes("PNG\0\x01\xff\r\n tail", 12);
    TempStore::writeBytes((root / "bin.png").string(), bytes);
    TempStore::writeBytes((root / "empty.txt").string(), "");
    auto& fu = FileUtils::getInstance();
    EXPECT_EQ(fu.getContents("bin.png"), bytes);
    // An empty file gives an empty string and a missing one gives nullopt, so a caller can tell
    // them apart.
    EXPECT_EQ(fu.getContents("empty.txt"), std::string());
    EXPECT_EQ(fu.getContents("missing.png"), std::nullopt);
    fu.addSearchPath("csb/");
    // SetUp wrote each file's relative path as its content, so this also proves which file was
    // read.
    EXPECT_EQ(fu.getContents("enemy1/1.csb"), "csb/enemy1/1.csb");
}

} // namespace
