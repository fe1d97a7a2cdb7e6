// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSummary.h"

#include <cstdio>
#include <map>
#include <vector>

namespace kestrelle::bench {
namespace {

struct Comparison {
    std::string label, ours, reference;
    RatioKind kind;
    std::string target;
    TimeBase oursBase;
};

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

// The console table as usual, and each benchmark's time kept for the summary.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations <= 0) continue;
            // The best of the repetitions: on a shared machine the others
            // are slowed by other work, not by the code measured.
            const auto iterations = static_cast<double>(run.iterations);
            KeepLeast(m_seconds, run.benchmark_name(), run.cpu_accumulated_time / iterations);
            // With manual time this is the time the benchmark measured itself.
            KeepLeast(m_manualSeconds, run.benchmark_name(), run.real_accumulated_time / iterations);
        }
    }

    void PrintSummary() const {
        if (Comparisons().empty()) return;
        std::printf("\n%-58s %9s  %s\n", "comparison (same run, best CPU time)", "ratio", "");
        for (const Comparison& c : Comparisons()) {
            const auto& oursTimes = c.oursBase == TimeBase::kManual ? m_manualSeconds : m_seconds;
            // Google Benchmark names a manually timed run NAME/manual_time.
            const auto ours = oursTimes.find(c.oursBase == TimeBase::kManual ? c.ours + "/manual_time" : c.ours);
            const auto reference = m_seconds.find(c.reference);
            if (ours == oursTimes.end() || reference == m_seconds.end() || ours->second <= 0 ||
                reference->second <= 0) {
                continue;  // filtered out or not available on this machine
            }
            const double ratio =
                c.kind == RatioKind::kSpeed ? reference->second / ours->second : ours->second / reference->second;
            std::printf("%-58s %8.2fx  %s%s%s\n", c.label.c_str(), ratio,
                        c.kind == RatioKind::kSpeed ? "speed vs reference" : "time vs reference",
                        c.target.empty() ? "" : "; target ", c.target.c_str());
        }
        std::fflush(stdout);
    }

private:
    static void KeepLeast(std::map<std::string, double>& times, const std::string& name, double seconds) {
        const auto [at, added] = times.emplace(name, seconds);
        if (!added && seconds < at->second) at->second = seconds;
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_manualSeconds;
};

}  // namespace

void AddComparison(const std::string& label, const std::string& ours, const std::string& reference, RatioKind kind,
                   const std::string& target, TimeBase oursBase) {
    Comparisons().push_back({label, ours, reference, kind, target, oursBase});
}

int RunWithSummary(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kestrelle::bench
