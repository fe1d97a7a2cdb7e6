// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/LoadHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace kestrelle::cli {

namespace {

// Below this the faults cost a few milliseconds at most.
constexpr std::uint64_t kSmallestFile = 1 << 20;
// mallopt takes int; the heap grows past this on its own, only more slowly.
constexpr std::uint64_t kLargestReserve = 512ULL << 20;
constexpr std::uintptr_t kHugePage = 2 << 20;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

}  // namespace

void PrepareHeapForLoad(std::uint64_t fileSize) {
    if (fileSize < kSmallestFile) return;
    // A loaded item holds about 1.7 times its record's bytes (its texts at
    // their real length, six heap blocks and their headers).
    const std::uint64_t reserve = std::min(fileSize / 4 * 7, kLargestReserve);
    const auto size = static_cast<std::size_t>(reserve);

    // The block must come from the main heap, not from a mapping of its own,
    // and go back to the top of the heap when freed instead of being trimmed.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(reserve * 2));
    mallopt(M_MMAP_MAX, 0);
    void* block = std::malloc(size);
    mallopt(M_MMAP_MAX, 65536);  // glibc's default
    if (block == nullptr) return;

    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > begin) {
        void* const start = reinterpret_cast<void*>(begin);
        const std::size_t length = end - begin;
        madvise(start, length, MADV_HUGEPAGE);  // refused where huge pages are off: fine
        if (madvise(start, length, MADV_POPULATE_WRITE) != 0) {
            // An older kernel: touch one byte a page (one fault per huge page
            // where they are on).
            const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
            for (std::size_t at = 0; at < length; at += page) static_cast<volatile char*>(start)[at] = 0;
        }
    }
    std::free(block);
}

}  // namespace kestrelle::cli
