// A library the store tests preload into the game: the first rename or hard link to a name holding
// ".corrupt-" is made, then the process announces it (creates the file MOATFALL_SLOW_RENAME_MARK) and
// waits MOATFALL_SLOW_RENAME_MS, which widens the moment in which a bad store is being moved aside.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> slowedOnce{false};

void afterMove(const char* to) {
    if (!to || !std::strstr(to, ".corrupt-") || slowedOnce.exchange(true)) return;
    if (const char* mark = std::getenv("MOATFALL_SLOW_RENAME_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) ::close(fd);
    }
    const char* ms = std::getenv("MOATFALL_SLOW_RENAME_MS");
    std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atol(ms) : 0));
}

template <typename Fn> Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int rc = next(from, to);
    if (rc == 0) afterMove(to);
    return rc;
}

extern "C" int link(const char* from, const char* to) {
    static const auto next = real<int (*)(const char*, const char*)>("link");
    const int rc = next(from, to);
    if (rc == 0) afterMove(to);
    return rc;
}
