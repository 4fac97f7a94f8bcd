// The kernel's scheduling attributes of a thread (sched_getattr/sched_setattr, which the C library
// does not wrap), for the window loop's time slice and its test.
#pragma once
#if defined(__linux__) && !defined(__ANDROID__)
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace mf {

struct SchedAttr {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period; // runtime: a fair-share thread's slice, nanoseconds
};

} // namespace mf
#endif
