// A writer killed with SIGKILL at random moments never loses a write that had returned.
#include "engine/io/KeyValueStore.h"
#include "tests/engine/io/LogCapture.h"
#include "tests/engine/io/TempStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using mf::KeyValueStore;

struct Round {
    int reports = 0;
    int32_t lastReported = 0;
};

// Collects the 4-byte values the writer reports until the deadline (or end of the pipe).
void readReports(int fd, Round& r, std::chrono::steady_clock::time_point until, std::string& pending) {
    for (;;) {
        int waitMs = 0;
        if (until != std::chrono::steady_clock::time_point{}) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            waitMs = static_cast<int>(left.count()) + 1;
        } else {
            waitMs = 2000; // draining after the kill: the pipe closes at once
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return;
        pending.append(buf, static_cast<size_t>(n));
        while (pending.size() >= sizeof(int32_t)) {
            int32_t v;
            std::memcpy(&v, pending.data(), sizeof v);
            pending.erase(0, sizeof v);
            r.lastReported = v;
            ++r.reports;
        }
    }
}

TEST(StoreKillTest, EveryReturnedWriteSurvivesAKill) {
    mf::test::TempStore tmp;
    {
        auto& s = KeyValueStore::getInstance();
        ASSERT_FALSE(s.isVolatile());
        s.setInt("DiamondAmount", 0);
    }
    KeyValueStore::resetInstance();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    std::uniform_int_distribution<int> startUs(0, 5000);

    int32_t stored = 0;
    int roundsWithReports = 0, roundsMeantToWrite = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string file = tmp.file();
        std::string start = std::to_string(stored + 1);
        // A cross build starts the writer through the emulator that runs the tests.
        std::vector<char*> argv;
        if (*MOATFALL_EMULATOR) argv.push_back(const_cast<char*>(MOATFALL_EMULATOR));
        for (char* a : {const_cast<char*>(MOATFALL_STORE_WRITER), file.data(), start.data()})
            argv.push_back(a);
        argv.push_back(nullptr);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_EQ(rc, 0) << "cannot start " << MOATFALL_STORE_WRITER;

        Round r;
        std::string pending;
        auto clock = [] { return std::chrono::steady_clock::now(); };
        if (round % 5 == 4) {
            // Now and then a kill from the start: during opening and recovery of the file.
            readReports(fds[0], r, clock() + std::chrono::microseconds(startUs(rng)), pending);
        } else {
            // Otherwise a kill in the middle of the writes, however slowly the writer starts.
            auto giveUp = clock() + std::chrono::seconds(10);
            while (r.reports == 0 && clock() < giveUp)
                readReports(fds[0], r, clock() + std::chrono::milliseconds(5), pending);
            ++roundsMeantToWrite;
            readReports(fds[0], r, clock() + std::chrono::microseconds(delayUs(rng)), pending);
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        readReports(fds[0], r, {}, pending);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself, status " << status;

        mf::test::LogCapture cap;
        auto& s = KeyValueStore::getInstance();
        EXPECT_FALSE(s.isVolatile());
        EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();
        int32_t now = s.getInt("DiamondAmount", -1);
        KeyValueStore::resetInstance();
        if (r.reports > 0) {
            ++roundsWithReports;
            // The last reported value, or the next one whose report the kill cut off.
            EXPECT_GE(now, r.lastReported);
            EXPECT_LE(now, r.lastReported + 1);
        } else {
            EXPECT_TRUE(now == stored || now == stored + 1) << now;
        }
        ASSERT_GE(now, stored);
        stored = now;
    }
    // Were every kill to land before the first write, the test would prove nothing.
    EXPECT_GE(roundsWithReports, roundsMeantToWrite);
}

} // namespace
