#pragma once

#include <algorithm>
#include <vector>

// The benchmarks' figure of several runs: the middle one, which a busy moment of the machine
// moves least.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
