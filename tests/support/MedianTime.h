// The median time of a call, for the Windows benchmarks run under Wine, where
// single timings scatter: warm-up calls first, then the median of many.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tarnix::testing {

// Milliseconds of one call of call: the median of runs calls after warmUps.
inline double MedianMilliseconds(const std::function<void()>& call, int runs, int warmUps) {
    for (int i = 0; i < warmUps; ++i) {
        call();
    }
    std::vector<LONGLONG> times;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        call();
        QueryPerformanceCounter(&end);
        times.push_back(end.QuadPart - start.QuadPart);
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(times[runs / 2]) / static_cast<double>(frequency.QuadPart);
}

}  // namespace tarnix::testing
