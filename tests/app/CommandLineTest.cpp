// The command line and the files it names, through the real binary: refusals with a message, help,
// key scripts out of order, and cut-short pictures and music named in one line each.
#include "tests/app/BinaryRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using mf::test::Outcome;

class CommandLine : public mf::test::BinaryRun {
  public:
    // Counts matches that don't overlap, since the search resumes after the whole match: "aa" is
    // found twice in "aaaa", where occurrences() in BinaryRun.h would give 3. `what` must not be
    // empty, or the position would never advance and the loop would not end.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
            ++n;
        return n;
    }
};

TEST_F(CommandLine, BadOptionsAndFilesAreRefusedAtStartWithAMessage) {
    fs::create_directories(path("a-folder"));
    fs::create_directories(path("no-assets"));
    {
        // Sparse: larger than any key script may be, without writing that much.
        std::ofstream(path("huge.keys")) << "1 up\n";
        fs::resize_file(path("huge.keys"), 65u * 1024 * 1024);
    }
    struct Case {
        std::string args, said;
    } cases[] = {
        {"--keys " + path("a-folder"), "is a folder, not a regular file"},
        {"--keys /dev/zero", "is a device, not a regular file"},
        {"--keys " + path("huge.keys"), "is larger than"},
        {"--frames 10 --dump 11:" + path("late.json"), "after the last frame"},
        {"--frames 10 --screenshot 20:" + path("late.png"), "after the last frame"},
        {"--frames 5 --frames 6", "given twice"},
        {"--frames 99999999999999", "a run may have"},
        {"--dump 99999999999999:" + path("never.json"), "FRAME from 1 to"},
        {"--key 99999999999:enter", "after the last frame a run may have"},
        {"--frames 3 --assets " + path("missing"), "assets folder '" + path("missing") + "' is missing"},
        {"--frames 3 --assets " + path("no-assets"), "assets folder '" + path("no-assets") + "' is empty"},
    };
    for (auto& c : cases) {
        // The assets option comes last so that a case's own --assets is the one that counts.
        Outcome r = runCommand(std::string(MOATFALL_BINARY) + " --headless --assets " + assets() +
                               " --store " + path("s.db") + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(count(r.output, c.said), 1) << c.args << "\n" << r.output;
        EXPECT_FALSE(fs::exists(path("late.json")) || fs::exists(path("never.json")));
    }
}

TEST_F(CommandLine, BinaryBytesInABadKeyLineAreNotEchoedRaw) {
    std::ofstream(path("bin.keys"), std::ios::binary) << "1 up\n2 \x01\xfe\x1b[31mboom \xe5\x85\xb3\n";
    Outcome r = run("--keys " + path("bin.keys"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("bin.keys:2"), std::string::npos) << r.output;
    // The doubled backslashes look for the escapes as printed text, a backslash followed by x01,
    // not for the bytes themselves.
    EXPECT_NE(r.output.find("\\x01\\xfe\\x1b[31mboom"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\xe5\x85\xb3"), std::string::npos) << "valid UTF-8 is shown as it is";
    // None of these three values occurs in the character that may stay as it is, so a hit can only
    // be an unescaped byte. The cast makes a failure print a number instead of the raw byte.
    for (char raw : {'\x01', '\xfe', '\x1b'})
        EXPECT_EQ(r.output.find(raw), std::string::npos) << int(raw);
}

TEST_F(CommandLine, HelpPrintsTheUsageOnceAndSucceeds) {
    for (const char* flag : {"--help", "-h"}) {
        Outcome r = run(flag);
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(count(r.output, "usage: moatfall"), 1) << r.output;
    }
}

TEST_F(CommandLine, AKeyScriptOutOfOrderPlaysAsIfOrdered) {
    // The same keys, once by frame and once shuffled (one frame's two keys keep their order).
    std::ofstream(path("ordered.keys")) << "2 enter\n3 left\n3 right\n4 right\n";
    std::ofstream(path("shuffled.keys")) << "4 right\n3 left\n2 enter\n3 right\n";
    // Each run has a store of its own, because a start writes to it and the second run would
    // otherwise begin from what the first one saved.
    for (const char* name : {"ordered", "shuffled"}) {
        Outcome r = run("--frames 10 --store " + path(std::string(name) + ".db") +
                        " --now \"2026-12-23 10:00\" --keys " + path(std::string(name) + ".keys") +
                        " --dump 10:" + path(std::string(name) + ".json"));
        ASSERT_EQ(r.status, 0) << r.output;
    }
    EXPECT_EQ(read(dir / "ordered.json"), read(dir / "shuffled.json"));
    // Equal dumps alone would also result if neither script had any effect. Searching the dumped
    // text finds the layer at any depth, while findChild looks only at direct children.
    auto doc = json("ordered.json");
    EXPECT_NE(doc["scene"].dump().find("FactoryLayer"), std::string::npos) << "the keys did reach the menus";
}

TEST_F(CommandLine, CutShortPicturesAndMusicAreNamedInOneLine) {
    // The generated assets with the opening picture and the menu music cut in half.
    fs::path cut = dir / "assets";
    fs::create_directories(cut / "music");
    for (auto& e : fs::directory_iterator(assets()))
        if (e.path().filename() != "music" && e.path().filename() != "zq_sp.jpg")
            fs::create_symlink(e.path(), cut / e.path().filename());
    for (auto& e : fs::directory_iterator(fs::path(assets()) / "music"))
        if (e.path().filename() != "enter.mp3")
            fs::create_symlink(e.path(), cut / "music" / e.path().filename());
    for (const char* name : {"zq_sp.jpg", "music/enter.mp3"}) {
        std::string bytes = read(fs::path(assets()) / name);
        std::ofstream(cut / name, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    Outcome whole = run("--frames 2 --store " + path("w.db"));
    ASSERT_EQ(whole.status, 0) << whole.output;
    EXPECT_EQ(count(whole.output, "truncated"), 0) << whole.output;
    // A headless run draws only for a screenshot, and a picture no frame draws decodes on a worker that
    // the end of the run may cut off before it is reached: the screenshot draws the opening picture, so
    // its decode, and its line, are done before the run ends however loaded the machine is.
    Outcome r = runCommand(std::string(MOATFALL_BINARY) + " --headless --assets " + cut.string() +
                           " --frames 2 --screenshot 2:" + path("cut.png") + " --store " + path("c.db"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count(r.output, "truncated"), 2) << r.output;
    for (const char* name : {"zq_sp.jpg", "enter.mp3"}) {
        size_t at = r.output.find(name);
        ASSERT_NE(at, std::string::npos) << r.output;
        size_t lineStart = r.output.rfind('\n', at), lineEnd = r.output.find('\n', at);
        EXPECT_NE(r.output.substr(lineStart + 1, lineEnd - lineStart - 1).find("truncated"),
                  std::string::npos)
            << name;
    }
}

TEST_F(CommandLine, ARelativeAssetsFolderDrawsLikeAnAbsoluteOne) {
    // Fonts, pictures and music are all found whichever way the folder is named.
    fs::path assetsDir = fs::path(assets());
    std::string common = " --headless --frames 3 --now \"2026-12-23 10:00\" --store ";
    Outcome absolute = runCommand(std::string(MOATFALL_BINARY) + " --assets " + assetsDir.string() + common +
                                  path("a.db") + " --dump 3:" + path("a.json"));
    // The cd happens in the shell that std::system starts, so the test's own working folder stays
    // put. The binary, store and dump paths must be absolute to survive it, and the assets path
    // needs a last component: /x/assets splits into /x and assets, but a trailing slash would
    // leave the name empty.
    Outcome relative =
        runCommand("cd '" + assetsDir.parent_path().string() + "' && " + MOATFALL_BINARY + " --assets " +
                   assetsDir.filename().string() + common + path("r.db") + " --dump 3:" + path("r.json"));
    ASSERT_EQ(absolute.status, 0) << absolute.output;
    ASSERT_EQ(relative.status, 0) << relative.output;
    EXPECT_EQ(count(relative.output, "not found"), 0) << relative.output;
    EXPECT_EQ(read(dir / "r.json"), read(dir / "a.json"));
}

} // namespace
