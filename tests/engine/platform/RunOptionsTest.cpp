// The automation command line and key scripts: what is accepted, and that every refusal names the culprit.
#include "engine/platform/RunOptions.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace mf;

namespace {

// Runs the parser on an argument list as main would receive it, with a program name in argv[0]
// ahead of the options. argv holds bare pointers into args, which is taken by value and so stays
// alive until the parser returns. The refusal text comes back through the caller's string.
std::optional<RunOptions> parse(std::vector<std::string> args, std::string& error) {
    std::vector<const char*> argv{"moatfall"};
    for (auto& a : args)
        argv.push_back(a.c_str());
    return parseRunOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Options that may be repeated gather in the order given. A scripted key is written as frame:key,
// where the key can be a name or a code: 10:dpad-left gives DpadLeft at frame 10, and 11:164 gives
// Enter at frame 11.
TEST(RunOptions, AcceptsTheWholeCommandLine) {
    std::string error;
    auto o = parse({"--headless",
                    "--frames",
                    "600",
                    "--key",
                    "10:dpad-left",
                    "--key",
                    "11:164",
                    "--dump",
                    "1:out.json",
                    "--dump",
                    "600:end.json",
                    "--screenshot",
                    "300:shot.png",
                    "--store",
                    "s.db",
                    "--set",
                    "PassLevel=16",
                    "--set",
                    "TeachSkill=false",
                    "--seed",
                    "7",
                    "--now",
                    "2026-12-23 10:30",
                    "--assets",
                    "/tmp/a",
                    "--overscan",
                    "5",
                    "--fullscreen",
                    "--mute",
                    "--music-volume",
                    "0",
                    "--effects-volume",
                    "100",
                    "--sound-log",
                    "sound.log"},
                   error);
    // A refusal has to stop the test here, since the lines below dereference o.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->frames, 600u);
    // The size is asserted before the elements are read, because indexing past the end of a vector
    // is undefined.
    ASSERT_EQ(o->keys.size(), 2u);
    EXPECT_EQ(o->keys[0].frame, 10u);
    EXPECT_EQ(o->keys[0].code, KeyCode::DpadLeft);
    EXPECT_EQ(o->keys[1].code, KeyCode::Enter);
    ASSERT_EQ(o->dumps.size(), 2u);
    EXPECT_EQ(o->dumps[1], (std::pair<uint64_t, std::string>{600, "end.json"}));
    EXPECT_EQ(o->screenshots[0].first, 300u);
    EXPECT_EQ(o->store, "s.db");
    // The argument is split at the equals sign and the value stays text: PassLevel=16 gives the
    // string "16", not a number.
    EXPECT_EQ(o->sets[0], (std::pair<std::string, std::string>{"PassLevel", "16"}));
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(o->now->day, 23);
    EXPECT_EQ(o->now->minute, 30);
    EXPECT_EQ(o->assets, "/tmp/a");
    EXPECT_EQ(o->overscan, 5);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->mute);
    // 0 and 100 are both accepted as volumes, while the refusals below include 101 and -3, so the
    // range includes its ends.
    EXPECT_EQ(o->musicVolume, 0);
    EXPECT_EQ(o->effectsVolume, 100);
    EXPECT_EQ(o->soundLog, "sound.log");
}

// Frame numbers start at 1, so 0:out.json is refused, and neither the path after the colon nor the
// name before the equals sign may be empty. Clashes are found by file, not by spelling: ./p.db is
// p.db, and /tmp/x/../x/p.db-wal belongs to the store /tmp/x/p.db. The order of options does not
// matter either, as one case names its sound log before the store.
TEST(RunOptions, RefusesBadOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        // A part of the expected error, so the wording around it can change without breaking the
        // case.
        std::string mentioned;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "0"}, "--frames"},
        {{"--dump", "out.json"}, "out.json"},
        {{"--dump", "0:out.json"}, "0:out.json"},
        {{"--screenshot", "5:"}, "5:"},
        {{"--key", "12:banana"}, "banana"},
        {{"--key", "12"}, "12"},
        {{"--set", "=3"}, "=3"},
        {{"--seed", "-1"}, "-1"},
        {{"--now", "2026-02-30 10:00"}, "2026-02-30"},
        {{"--keys", "/nonexistent/script.keys"}, "/nonexistent/script.keys"},
        {{"--keys", "/tmp"}, "'/tmp'"},
        {{"--frame-times"}, "--frame-times"},
        {{"--frame-times", ""}, "--frame-times"},
        {{"--overscan", "11"}, "11"},
        {{"--overscan", "-1"}, "-1"},
        {{"--overscan", "5%"}, "5%"},
        {{"--overscan"}, "--overscan"},
        {{"--record"}, "--record"},
        {{"--record", ""}, "--record"},
        {{"--music-volume", "101"}, "101"},
        {{"--effects-volume", "-3"}, "-3"},
        {{"--effects-volume", "loud"}, "loud"},
        {{"--music-volume"}, "--music-volume"},
        {{"--sound-log", ""}, "--sound-log"},
        // Outputs over the progress store or its companions would destroy the progress.
        {{"--store", "p.db", "--dump", "5:p.db"}, "progress store"},
        {{"--store", "p.db", "--screenshot", "5:./p.db"}, "progress store"},
        {{"--store", "/tmp/x/p.db", "--record", "/tmp/x/../x/p.db-wal"}, "progress store"},
        {{"--store", "p.db", "--frame-times", "p.db-journal"}, "progress store"},
        {{"--sound-log", "p.db-shm", "--store", "p.db"}, "progress store"},
        // A log written as the run goes shares its file with no other output.
        {{"--frame-times", "run.txt", "--sound-log", "run.txt"}, "also the file of --frame-times"},
        {{"--record", "run.txt", "--dump", "5:./run.txt"}, "--record: 'run.txt' is also the file of --dump"},
        {{"--screenshot", "5:/tmp/x/run.txt", "--sound-log", "/tmp/x/../x/run.txt"},
         "also the file of --screenshot"},
    };
    for (auto& c : cases) {
        // A fresh string for each case, so text left by an earlier refusal cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    }
}

// Dumps and screenshots may share a path, even at the same frame, as d.json does at frame 9.
// /dev/null is exempt from the clash that refuses run.txt for both --frame-times and --sound-log.
TEST(RunOptions, OutputsThatMayShareAFileAreTaken) {
    // Each dump writes its file whole, so the last one stands; a device takes every log.
    std::string error;
    EXPECT_TRUE(parse({"--dump", "5:d.json", "--dump", "9:d.json", "--screenshot", "9:d.json"}, error))
        << error;
    EXPECT_TRUE(
        parse({"--frame-times", "/dev/null", "--sound-log", "/dev/null", "--record", "/dev/null"}, error))
        << error;
}

TEST(RunOptions, OutputsBesideTheStoreOrLinkedToItAreTold) {
    std::string error;
    // p.db.json only begins with the store's name, whereas the refused companions are p.db-wal,
    // p.db-journal and p.db-shm. A plain prefix match would wrongly refuse this dump.
    EXPECT_TRUE(parse({"--store", "p.db", "--dump", "5:p.db.json", "--record", "p.keys"}, error)) << error;
    // A link to the store is the store.
    mf::test::TempDir dir("moatfall-opts");
    // The temporary stream closes at the end of the statement, so p.db exists on disk before it is
    // linked.
    std::ofstream(dir / "p.db") << "x";
    std::filesystem::create_symlink(dir / "p.db", dir / "link.json");
    const std::string store = (dir / "p.db").string(), link = "5:" + (dir / "link.json").string();
    // The names p.db and link.json have nothing in common, so tidying the path text cannot reveal
    // this clash; the link has to be followed on disk.
    EXPECT_FALSE(parse({"--store", store, "--dump", link}, error));
    EXPECT_NE(error.find("progress store"), std::string::npos) << error;
}

// A line is a frame, an optional press or release, and a key; without either word it is a tap.
// Indentation, blank lines and anything after a hash are skipped.
TEST(KeyScript, ParsesTapsPressesReleasesAndComments) {
    std::vector<ScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(
        parseKeyScript("# opening\n10 right\n\n  20 press enter   # hold OK\n25 release enter\n30 7\n31 "
                       "dpad-center\n40 165\n",
                       "s.keys", keys, error))
        << error;
    // Eight lines of text give six keys, because the comment line and the blank line add none.
    ASSERT_EQ(keys.size(), 6u);
    EXPECT_EQ(keys[0].kind, ScriptedKey::Kind::Tap);
    EXPECT_EQ(keys[0].code, KeyCode::RightArrow);
    EXPECT_EQ(keys[1].kind, ScriptedKey::Kind::Press);
    EXPECT_EQ(keys[2].kind, ScriptedKey::Kind::Release);
    EXPECT_EQ(keys[2].frame, 25u);
    // A single digit means the digit key, not the code: 7 becomes 76 + 7 = 83, with Digit0 at 76.
    // The longer number 165 in the last line is taken as a code.
    EXPECT_EQ(keyCodeValue(keys[3].code), 83); // digit 7
    EXPECT_EQ(keys[4].code, KeyCode::DpadCenter);
    EXPECT_EQ(keys[5].code, KeyCode::Play);
}

// Covers a frame that is not a number, frame 0, a missing key, an unknown key, an unknown action,
// an action without a key, and a word too many.
TEST(KeyScript, RefusesBadLinesWithFileAndLine) {
    const char* bad[] = {"x right\n",       "0 right\n",  "10\n",           "10 jump\n",
                         "10 hold enter\n", "10 press\n", "10 right left\n"};
    for (const char* text : bad) {
        std::vector<ScriptedKey> keys;
        std::string error;
        std::string script = std::string("5 up\n") + text;
        EXPECT_FALSE(parseKeyScript(script, "bad.keys", keys, error)) << text;
        EXPECT_NE(error.find("bad.keys:2"), std::string::npos) << error;
    }
}

// Code 3 is the delicate one: written as a bare 3 it would be read back as the digit key, 76 + 3 =
// 79, so the writer has to spell it differently.
TEST(KeyScript, EveryKeyCodeIsWrittenAsANameTheReaderTurnsBackIntoIt) {
    // Named keys, digits, and plain codes, including one below ten that a single digit would misread.
    const int codes[] = {keyCodeValue(KeyCode::Back),
                         keyCodeValue(KeyCode::Enter),
                         keyCodeValue(KeyCode::DpadLeft),
                         keyCodeValue(KeyCode::Menu),
                         keyCodeValue(KeyCode::Digit0),
                         keyCodeValue(KeyCode::Digit0) + 9,
                         3,
                         142,
                         99999};
    for (int value : codes) {
        const auto code = static_cast<KeyCode>(value);
        const std::string name = keyScriptName(code);
        auto back = parseKeyName(name);
        // Asserted because back is dereferenced next; the message shows the spelling the reader
        // refused.
        ASSERT_TRUE(back) << value << " written as '" << name << "'";
        EXPECT_EQ(keyCodeValue(*back), value) << "written as '" << name << "'";
    }
    // The round trip would pass with any spelling the reader knows, so this pins the written form
    // itself.
    EXPECT_EQ(keyScriptName(KeyCode::Back), "back");
}

} // namespace
