// The processor time the calling thread has used, for bounding the work a test's call does:
// unlike the wall clock it does not grow with what other processes on a busy machine take.
#pragma once

#include <time.h>

namespace PelmoraTest
{
/** Seconds of processor time the calling thread has used so far. */
inline double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
} // namespace PelmoraTest
