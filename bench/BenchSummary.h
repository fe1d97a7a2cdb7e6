// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the registered benchmarks and prints, after the usual table, each
// comparison of two benchmarks of the same run as a ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace kestrelle::bench {

enum class RatioKind {
    kSpeed,  // reference time / our time: above 1 we are faster
    kTime,   // our time / reference time: below 1 we are faster
};

// Which time of a benchmark a comparison reads.
enum class TimeBase {
    kCpu,     // the CPU time of the benchmark's thread
    kManual,  // the time it set itself (UseManualTime), e.g. a child process's CPU time
};

// Compares two benchmarks by their names as printed (time per iteration).
// target, if not empty, is printed beside the ratio.
void AddComparison(const std::string& label, const std::string& ours, const std::string& reference, RatioKind kind,
                   const std::string& target = {}, TimeBase oursBase = TimeBase::kCpu);

// Times encrypt or decrypt of buffer in place, and reports the bytes processed.
template <class Cipher>
void TimeCipherInPlace(benchmark::State& state, Cipher& cipher, std::uint8_t* buffer, std::size_t bytes, bool encrypt) {
    std::uint32_t done = 0;
    const auto length = static_cast<std::uint32_t>(bytes);
    for (auto _ : state) {
        if (encrypt)
            cipher.EncryptBuffer(buffer, buffer, length, done);
        else
            cipher.DecryptBuffer(buffer, buffer, length, done);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// benchmark::Initialize, the run, then the summary; returns main's result.
int RunWithSummary(int argc, char** argv);

}  // namespace kestrelle::bench
