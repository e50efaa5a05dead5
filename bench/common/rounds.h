#pragma once

// Side-by-side timing for the benchmark programs: the sides run one after another within each
// round, so that a change of the machine's load between rounds falls on both alike, and the
// figures are the medians over the rounds. Times are the thread's CPU time (its page faults
// included), so that other programs on a busy machine do not count; `wall` keeps the clock's.

#include <QElapsedTimer>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Side
{
    std::string name;
    std::function<void()> run;   // one run of the side
    int runsPerRound = 1;
    std::vector<double> ms;      // mean CPU time of one run, per round
    std::vector<double> wall;    // mean clock time of one run, per round
};

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `rounds` rounds over every side in turn.
inline void interleave(std::vector<Side> &sides, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        for (Side &s : sides) {
            QElapsedTimer t;
            t.start();
            const double cpu = threadCpuMs();
            for (int i = 0; i < s.runsPerRound; ++i)
                s.run();
            s.ms.push_back((threadCpuMs() - cpu) / s.runsPerRound);
            s.wall.push_back(t.nsecsElapsed() / 1e6 / s.runsPerRound);
        }
    }
}

// The median over the rounds of one side's time divided by another's in the same round.
inline double medianRatio(const Side &num, const Side &den)
{
    std::vector<double> r;
    for (size_t i = 0; i < num.ms.size() && i < den.ms.size(); ++i)
        if (den.ms[i] > 0)
            r.push_back(num.ms[i] / den.ms[i]);
    return median(r);
}

// "name  median X  (min Y, max Z; clock median W)" with the unit scaled to the size of the figure.
inline void printSide(const Side &s)
{
    const double m = median(s.ms);
    const auto [lo, hi] = std::minmax_element(s.ms.begin(), s.ms.end());
    const bool micro = m < 1.0;
    const double k = micro ? 1000.0 : 1.0;
    std::printf("  %-44s cpu median %9.2f %s  (min %.2f, max %.2f; clock median %.2f)\n", s.name.c_str(), m * k,
                micro ? "us" : "ms", *lo * k, *hi * k, median(s.wall) * k);
}

} // namespace bench
