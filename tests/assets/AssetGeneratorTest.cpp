// The asset generator is deterministic: two runs into fresh folders give byte-identical trees.
#include "tests/TempDir.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keys are paths relative to root, so trees under different roots can be compared name by name.
// Empty folders leave no entry.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        files[fs::relative(e.path(), root).string()] = s.str();
    }
    return files;
}

TEST(AssetGenerator, TwoRunsGiveByteIdenticalTrees) {
    mf::test::TempDir base("moatfall-assetgen");
    fs::path a = base / "a", b = base / "b";
    for (const fs::path& dir : {a, b}) {
        // The inner quotes keep a path with spaces as one shell argument.
        std::string cmd = std::string("\"") + MOATFALL_ASSETGEN + "\" \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto ta = readTree(a), tb = readTree(b);
    // Two empty trees would match, so a run that wrote nothing has to fail here.
    ASSERT_FALSE(ta.empty());
    // The loop below looks up only first-run names; equal counts rule out extra files in the
    // second.
    EXPECT_EQ(ta.size(), tb.size());
    for (const auto& [name, bytes] : ta) {
        auto it = tb.find(name);
        ASSERT_NE(it, tb.end()) << name << " only in the first run";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files.
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
}

TEST(AssetGenerator, RefusesAMissingOutputFolderArgument) {
    std::string cmd = std::string("\"") + MOATFALL_ASSETGEN + "\" 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}

} // namespace
