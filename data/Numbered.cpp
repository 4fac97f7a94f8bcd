// Numbered names built in one place.
#include "data/Numbered.h"

#include <cstdarg>
#include <cstdio>

std::string numbered(const char* pattern, ...) {
    char buf[128];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buf, sizeof buf, pattern, args);
    va_end(args);
    return buf;
}
