// A library the thread-limit tests preload into the game: pthread_create fails with EAGAIN from its
// Nth call on (N in MOATFALL_FAIL_THREADS_FROM; unset or 0 never), as it does once a process or system
// limit on threads is reached.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
    using Real = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "pthread_create"));
    static const long from = [] {
        const char* v = std::getenv("MOATFALL_FAIL_THREADS_FROM");
        return v ? std::atol(v) : 0L;
    }();
    static std::atomic<long> calls{0};
    if (from > 0 && ++calls >= from) return EAGAIN;
    return real(thread, attr, start, arg);
}
