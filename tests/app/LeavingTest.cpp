// Leaving the game: a sound device that never answers keeps no game from ending, and SIGTERM or SIGINT
// end a game in a window at any moment with its progress written. The real binary, in a window of SDL's
// dummy video driver, its sound sent to a FIFO nobody reads or to a sound server that never answers.
#include "tests/app/BinaryRun.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using mf::test::BinaryRun;

namespace {

class Leaving : public BinaryRun {
  protected:
    void TearDown() override {
        if (mServer >= 0) ::close(mServer);
        BinaryRun::TearDown();
    }

    // The environment that sends the game's sound to a device that never answers.
    std::string neverAnswering(const std::string& device) {
        if (device == "fifo") { // SDL's disk driver opens it for writing and waits for a reader
            EXPECT_EQ(::mkfifo(path("audio.fifo").c_str(), 0600), 0);
            return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + path("audio.fifo");
        }
        // A sound server that takes the connection and never says a word.
        mServer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at = {};
        at.sun_family = AF_UNIX;
        const std::string socketPath = path("pulse");
        EXPECT_LT(socketPath.size(), sizeof at.sun_path);
        socketPath.copy(at.sun_path, sizeof at.sun_path - 1);
        EXPECT_EQ(::bind(mServer, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(::listen(mServer, 8), 0);
        return "SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:" + socketPath;
    }

    // Starts the game in a window; its output goes to output.txt.
    pid_t start(const std::string& env, const std::string& args) {
        const std::string cmd = "exec env SDL_VIDEODRIVER=dummy " + env + " " + std::string(MOATFALL_BINARY) +
                                " --assets " + assets() + " " + args + " > " + path("output.txt") + " 2>&1";
        const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        return pid;
    }
    // The game's exit status once it ends within `seconds`; -1 when a signal killed it, -2 when it was
    // still running (it is killed then).
    static int waitEnd(pid_t pid, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int raw = 0;
        while (::waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &raw, 0);
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Waits until the game has drawn its first screen (its launch logs the animations it loads).
    bool launched(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (read(dir / "output.txt").find("csb/") == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return true;
    }

    int mServer = -1;
};

// Not a measure of speed: without the bound the FIFO's run never ends and the silent server's takes
// 25 s more; 10 s tells the two apart on any machine.
constexpr double kPatience = 10;

class LeavingWithoutTheDevice : public Leaving, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingWithoutTheDevice, TheRunEndsAfterItsLastFrame) {
    const pid_t pid = start(neverAnswering(GetParam()), "--frames 60 --store " + path("s.db"));
    EXPECT_EQ(waitEnd(pid, kPatience), 0) << read(dir / "output.txt");
    EXPECT_EQ(mf::test::occurrences(read(dir / "output.txt"), "did not answer"), 1)
        << read(dir / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(Devices, LeavingWithoutTheDevice, ::testing::Values("fifo", "server"));

class LeavingOnASignal : public Leaving, public ::testing::WithParamInterface<int> {};

TEST_P(LeavingOnASignal, EndsTheGameInOrderWithItsProgressWritten) {
    // A window with no last frame, its sound device hanging: only the signal ends it.
    const pid_t pid = start(neverAnswering("fifo"), "--store " + path("s.db") + " --set PassLevel=7");
    ASSERT_TRUE(launched(kPatience)) << read(dir / "output.txt");
    ::kill(pid, GetParam());
    EXPECT_EQ(waitEnd(pid, kPatience), 0) << read(dir / "output.txt");
    auto r = run("--frames 1 --store " + path("s.db") + " --dump 1:" + path("after.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(json("after.json")["store"]["PassLevel"], 7);
}

INSTANTIATE_TEST_SUITE_P(Signals, LeavingOnASignal, ::testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "TERM" : "INT");
});

} // namespace
