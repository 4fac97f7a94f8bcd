// This C library's allocator has mallopt and malloc_trim, but its <malloc.h> declares neither; the
// browser build finds this header first. (Nothing maps memory there: the threshold is only accepted.)
#pragma once
#include_next <malloc.h>

#ifdef __cplusplus
extern "C" {
#endif
int mallopt(int param, int value);
int malloc_trim(size_t pad);
#ifdef __cplusplus
}
#endif

#ifndef M_MMAP_THRESHOLD
#define M_MMAP_THRESHOLD (-3)
#endif
