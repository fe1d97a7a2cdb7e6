#pragma once
// Runs the registered benchmarks and prints, after the usual table, each
// comparison of two benchmarks of the same run as a ratio.
#include <benchmark/benchmark.h>

#include <string>

namespace kestrelle::bench {

enum class RatioKind {
    kSpeed,  // reference time / our time: above 1 we are faster
    kTime,   // our time / reference time: below 1 we are faster
};

// Compares two benchmarks by their names as printed (CPU time per iteration).
// target, if not empty, is printed beside the ratio.
void AddComparison(const std::string& label, const std::string& ours, const std::string& reference, RatioKind kind,
                   const std::string& target = {});

// benchmark::Initialize, the run, then the summary; returns main's result.
int RunWithSummary(int argc, char** argv);

}  // namespace kestrelle::bench
