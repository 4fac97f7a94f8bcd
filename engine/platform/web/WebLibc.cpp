// What this browser's C library declares but leaves out: the processor-affinity calls. A page cannot
// tell its processors, so it says so, and the callers fall back to the processor count.
#include <sched.h>

#include <cerrno>
#include <cstddef>

extern "C" int sched_getaffinity(pid_t, size_t, cpu_set_t*) {
    errno = ENOSYS;
    return -1;
}
extern "C" int __sched_cpucount(size_t, const cpu_set_t*) {
    return 1;
}
