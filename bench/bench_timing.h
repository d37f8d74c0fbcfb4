#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

// Clocks and percentiles of the benchmarks that time one interaction on a real screen.
namespace mindwick::bench {

// Processor time of the calling thread.
inline double threadMilliseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double wallMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The value at or under which `share` of the values lie (nearest rank): 0.5 the median, 0.99
// the 99th percentile, which for fewer than 100 values is the largest.
inline double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(share * double(values.size())));
    return values[std::max<std::size_t>(rank, 1) - 1];
}

}  // namespace mindwick::bench
