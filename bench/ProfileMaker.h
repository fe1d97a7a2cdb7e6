// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profiles of many items with realistic field sizes, for the benchmarks and
// the command-line measurement.
#include <cstdint>
#include <vector>

class CPasswordProfile;

namespace kestrelle::bench {

constexpr const char* kBenchPassword = "bench master password";

// Fills profile with items: a description of 10-30 bytes, a user name, a
// 12-24 byte password, a URL and, for two items in five, a note. The same
// count always gives the same texts.
void FillProfile(CPasswordProfile& profile, int items);

// The saved bytes of such a profile.
std::vector<std::uint8_t> MakeProfileBytes(int items);

}  // namespace kestrelle::bench
