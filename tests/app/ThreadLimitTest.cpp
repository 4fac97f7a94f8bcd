// The real binary when threads cannot be started (a process or system limit reached): pictures decode
// and the sound device opens on the calling thread, and the game plays exactly as it does with threads.
#include "tests/app/BinaryRun.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using mf::test::occurrences;
using mf::test::Outcome;

class ThreadLimit : public mf::test::BinaryRun {
  protected:
    void SetUp() override {
        BinaryRun::SetUp();
        if (std::string(MOATFALL_EMULATOR) != "") GTEST_SKIP() << "the library is preloaded into the host";
    }
    // The environment that makes the game's pthread_create fail from call `from` on (0: never). The
    // library comes ahead of a sanitizer's runtime, which is then told not to mind.
    static std::string failingFrom(int from) {
        return "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + std::string(MOATFALL_THREAD_SHIM) +
               " MOATFALL_FAIL_THREADS_FROM=" + std::to_string(from) + " ";
    }
    // From a fresh store through the menus into the battle of pass 1, whose pictures load on the way.
    std::string intoBattle(const std::string& name, int dumpFrame = 200) {
        return " --store " + path(name + ".db") + " --now \"2026-12-23 10:00\" --key 2:enter --key 3:left" +
               " --key 4:enter --key 5:enter --key 6:down --key 7:enter --dump " + std::to_string(dumpFrame) +
               ":" + path(name + ".json");
    }
};

TEST_F(ThreadLimit, PicturesDecodeOnTheCallingThreadAndTheGamePlaysTheSame) {
    Outcome plain = runCommand(failingFrom(0) + headless() + intoBattle("plain"));
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(occurrences(plain.output, "cannot start"), 0) << plain.output;
    // No thread at all, and some started with the rest refused. The game starts one decoding thread
    // per core it may run on (the same set as this test's), so the partial case refuses the last of
    // at most three: on two cores that is the second.
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    std::vector<int> froms{1};
    if (cores >= 2) froms.push_back(std::min(3, cores));
    for (int from : froms) {
        SCOPED_TRACE("failing from call " + std::to_string(from));
        std::string name = "from" + std::to_string(from);
        Outcome r = runCommand(failingFrom(from) + headless() + intoBattle(name));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(occurrences(r.output, "cannot start a decoding thread"), 1) << r.output;
        EXPECT_EQ(read(dir / (name + ".json")), read(dir / "plain.json"));
    }
}

TEST_F(ThreadLimit, TheSoundDeviceOpensOnTheCallingThreadInAWindow) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    // Only the game is limited, not the X server; the software GL driver is told to start no threads
    // of its own, since it waits for ever on one it could not start.
    Outcome r =
        runCommand("xvfb-run -a -s '-screen 0 1280x720x24' " + failingFrom(1) + "LP_NUM_THREADS=0 " +
                   MOATFALL_BINARY + " --assets " + assets() + " --frames 30" + intoBattle("window", 30));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(occurrences(r.output, "cannot start the thread that opens the sound device"), 1) << r.output;
    EXPECT_EQ(occurrences(r.output, "cannot start a decoding thread"), 1) << r.output;
    EXPECT_EQ(json("window.json")["frame"], 30);
}

} // namespace
