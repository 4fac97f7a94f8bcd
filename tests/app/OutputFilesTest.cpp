// The files a run reads and writes beside the game, through the real binary: none of them can hold the
// run (a FIFO, a link to one, a link to nothing), and a write that fails is one line naming the file and
// the reason, never a run that ends as if all went well.
#include "tests/app/BinaryRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using mf::test::occurrences;
using mf::test::Outcome;

class OutputFiles : public mf::test::BinaryRun {
  public:
    // A bound on every run: a hang fails the case instead of the suite.
    Outcome bounded(const std::string& args, const std::string& env = "") {
        return runCommand(env + " timeout -s KILL 60 " + headless() + " --store " + path("s.db") + " " +
                          args);
    }
    void makeFifo(const std::string& name) { ASSERT_EQ(mkfifo(path(name).c_str(), 0600), 0) << name; }
};

// Each output the command line names, at FILE.
std::string outputAt(const std::string& option, const std::string& file) {
    if (option == "--dump" || option == "--screenshot") return option + " 3:" + file;
    return option + " " + file;
}

const char* const kOutputs[] = {"--dump", "--screenshot", "--frame-times", "--record", "--sound-log"};

TEST_F(OutputFiles, AnOutputAtAFifoIsRefusedAtStartInOneLine) {
    makeFifo("fifo");
    fs::create_symlink(path("fifo"), path("link-to-fifo"));
    for (const char* file : {"fifo", "link-to-fifo"})
        for (const char* option : kOutputs) {
            Outcome r = bounded("--frames 3 " + outputAt(option, path(file)));
            EXPECT_EQ(r.status, 2) << option << " " << file << "\n" << r.output;
            EXPECT_EQ(
                occurrences(r.output, std::string("option ") + option + ": '" + path(file) + "' is a FIFO"),
                1)
                << r.output;
            EXPECT_FALSE(fs::exists(path("s.db"))) << "refused before the store is touched";
        }
}

TEST_F(OutputFiles, ALogSharingItsFileWithAnotherOutputIsRefusedAtStart) {
    // The frame times and the sound log on one file garbled each other's lines, and the run said nothing.
    Outcome r = bounded("--frames 3 --key 2:enter --frame-times " + path("run.txt") + " --sound-log " +
                        path("run.txt"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(occurrences(r.output, "is also the file of --frame-times"), 1) << r.output;
    EXPECT_FALSE(fs::exists(path("run.txt")));
    // Dumps of two frames on one file: each is written whole and the last one stands.
    Outcome dumps = bounded("--frames 3 --dump 2:" + path("d.json") + " --dump 3:" + path("d.json"));
    EXPECT_EQ(dumps.status, 0) << dumps.output;
    EXPECT_NE(read(dir / "d.json").find("\"frame\": 3"), std::string::npos);
}

TEST_F(OutputFiles, AWriteThatFailsNamesTheFileAndTheReasonAndTheRunFails) {
    // /dev/full takes the open and refuses every byte, as a full disk does. Key 2 is an OK on the main
    // menu, so the sound log has a line to write.
    for (const char* option : kOutputs) {
        Outcome r = bounded("--frames 3 --key 2:enter " + outputAt(option, "/dev/full"));
        EXPECT_NE(r.status, 0) << option << "\n" << r.output;
        EXPECT_EQ(occurrences(r.output, "cannot write '/dev/full': No space left on device"), 1)
            << option << "\n"
            << r.output;
    }
    // Beside them, the same outputs to a real folder go through.
    for (const char* option : kOutputs) {
        Outcome r = bounded("--frames 3 --key 2:enter " + outputAt(option, path("out")));
        EXPECT_EQ(r.status, 0) << option << "\n" << r.output;
        EXPECT_GT(fs::file_size(path("out")), 0u) << option;
        fs::remove(path("out"));
    }
}

class SettingsOnDisk : public OutputFiles {
  public:
    std::string settings() { return path("cfg/moatfall/settings.ini"); }
    void SetUp() override {
        OutputFiles::SetUp();
        fs::create_directories(dir / "cfg" / "moatfall");
    }
    Outcome play() {
        return bounded("--frames 2 --dump 2:" + path("d.json"), "XDG_CONFIG_HOME=" + path("cfg"));
    }
};

TEST_F(SettingsOnDisk, ASettingsFileThatIsNoFileIsOneLineAndTheDefaults) {
    makeFifo("fifo");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is a FIFO"},
        {"a link to a FIFO", [&](const std::string& f) { fs::create_symlink(path("fifo"), f); }, "is a FIFO"},
        {"a link to nothing", [&](const std::string& f) { fs::create_symlink(path("gone.ini"), f); },
         "is a link to a file that does not exist"},
        {"a loop of links", [](const std::string& f) { fs::create_symlink(f, f); }, "is a loop of links"},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, "is a folder"},
    };
    for (auto& c : cases) {
        c.make(settings());
        Outcome r = play();
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
        EXPECT_EQ(occurrences(r.output, "settings: " + settings() + ": cannot be read (" + c.said), 1)
            << c.what << "\n"
            << r.output;
        EXPECT_EQ(occurrences(r.output, "settings:"), 1) << r.output;
        EXPECT_TRUE(fs::exists(path("d.json"))) << c.what;
        fs::remove_all(settings());
        fs::remove(path("s.db"));
    }
}

TEST_F(SettingsOnDisk, AByteOrderMarkBeforeTheFirstKeyIsAccepted) {
    std::ofstream(settings(), std::ios::binary) << "\xef\xbb\xbfoverscan = 5\nmusic_volume = 10\n";
    Outcome r = bounded("--frames 1 --screenshot 1:" + path("shot.png"), "XDG_CONFIG_HOME=" + path("cfg"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(occurrences(r.output, "settings:"), 0) << r.output;
    // The first key applied: five percent of black margin on every side.
    std::string png = read(path("shot.png"));
    Outcome wide = bounded("--frames 1 --screenshot 1:" + path("wide.png"));
    ASSERT_EQ(wide.status, 0) << wide.output;
    EXPECT_TRUE(png != read(path("wide.png"))) << "the overscan applied";
}

} // namespace
