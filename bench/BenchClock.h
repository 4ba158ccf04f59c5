// The two clocks the benchmarks time with.
#pragma once

#include <chrono>
#include <ctime>

// CPU time of the calling thread, in seconds.
inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Wall-clock time, in seconds from an arbitrary start.
inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
