#pragma once

#include <algorithm>
#include <vector>

namespace TestKit {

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

}  // namespace TestKit
