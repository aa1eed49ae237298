#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace bench {

// The median, 90th percentile and best of a run of timings, in milliseconds.
struct Figures {
    double median = 0;
    double p90 = 0;
    double best = 0;
};

// Times `once` `repaints` times, after ten runs that warm the caches.
inline Figures measure(int repaints, const std::function<void()>& once)
{
    for (int i = 0; i < 10; ++i)
        once();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(repaints));
    for (int i = 0; i < repaints; ++i) {
        const auto start = std::chrono::steady_clock::now();
        once();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    return {at(0.5), at(0.9), ms.front()};
}

} // namespace bench
