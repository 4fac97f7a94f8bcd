// The desktop data folder: only absolute places, in order, the password home last; none is "" (memory).
#include "engine/platform/DataFolder.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using mf::DataFolderPlaces;

TEST(DataFolder, OnlyAbsolutePlacesAreCandidatesAndThePasswordHomeComesLast) {
    struct Case {
        DataFolderPlaces places;
        std::vector<std::string> expected;
    } cases[] = {
        {{"/x/data", "/home/p", "/home/p"}, {"/x/data/moatfall/", "/home/p/.local/share/moatfall/"}},
        {{"", "", "/home/p"}, {"/home/p/.local/share/moatfall/"}},            // HOME unset or empty
        {{"rel", "also/rel", "/home/p"}, {"/home/p/.local/share/moatfall/"}}, // relative: ignored
        {{"", "/", "/"}, {"/.local/share/moatfall/"}},                        // root's home is "/"
        {{"", "", ""}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.places.xdgDataHome + "|" + c.places.home + "|" + c.places.passwdHome);
        EXPECT_EQ(mf::dataFolderCandidates(c.places, "moatfall"), c.expected);
    }
}

TEST(DataFolder, TheFirstFolderThatCanBeMadeAndWrittenWins) {
    mf::test::TempDir tmp("moatfall-data");
    const std::filesystem::path& dir = tmp.path();
    std::ofstream((dir / "file").string()) << "x";
    // A regular file stands where a parent folder would have to be, so making this one fails
    // whatever rights the test runs with. The second path lacks both of its levels, so
    // makeDataFolder must create "made" as well as "moatfall".
    const std::string blocked = (dir / "file" / "moatfall/").string(),
                      fine = (dir / "made/moatfall/").string();
    std::string why;
    EXPECT_EQ(mf::makeDataFolder({blocked, fine}, why), fine);
    EXPECT_TRUE(std::filesystem::is_directory(fine));
    EXPECT_EQ(mf::makeDataFolder({blocked}, why), "");
    EXPECT_NE(why.find(blocked), std::string::npos) << why;
    EXPECT_EQ(mf::makeDataFolder({}, why), "");
}

} // namespace
