#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace TestKit {

// The bytes of this process resident in memory now, counted page by page over its mappings (0 where
// /proc cannot be read). /proc/self/statm gives the kernel's running count instead, which each CPU
// the process ran on updates only every few dozen pages, so two readings around a change of tens of
// megabytes differ by up to a batch of pages per CPU more or less than the change.
inline long long ResidentBytes()
{
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Rss:", 0) == 0) return std::atoll(line.c_str() + 4) * 1024;
    return 0;
}

// The seconds of several rounds of one piece of work, for benchmarks that print the best and the
// median beside a peer measured in the same run.
struct BenchRounds {
    std::vector<double> seconds;
    double Best() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double Median() const
    {
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

// The seconds one piece of work takes.
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best time of each of two pieces of work over `runs` rounds, the two taking turns (the machine is
// shared, so neither side gets the quiet moments alone).
inline std::pair<double, double> BestOfBoth(const std::function<void()>& a, const std::function<void()>& b,
                                            int runs = 5)
{
    double bestA = 1e9, bestB = 1e9;
    for (int i = 0; i < runs; ++i) {
        bestA = std::min(bestA, Seconds(a));
        bestB = std::min(bestB, Seconds(b));
    }
    return {bestA, bestB};
}

// One row of the table `make bench` prints at its end (scripts/bench.sh gathers these lines from
// every benchmark): a figure of ours beside the peer's measured in the same run, their ratio, the
// goal it answers to and whether it is met.
inline void PrintGoalRow(const std::string& figure, double ours, double peer, const std::string& unit,
                         const std::string& goal, bool met)
{
    std::printf("@goal\t%s\t%.4g %s\t%.4g %s\t%.2f\t%s\t%s\n", figure.c_str(), ours, unit.c_str(), peer, unit.c_str(),
                peer != 0 ? ours / peer : 0.0, goal.c_str(), met ? "met" : "not met");
    std::fflush(stdout);
}

}  // namespace TestKit
