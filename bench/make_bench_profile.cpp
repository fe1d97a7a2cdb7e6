// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a profile of N items with realistic field sizes, for measuring the
// command-line tool on large files: make_bench_profile FILE N
// The master password is kestrelle::bench::kBenchPassword.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ProfileMaker.h"
#include "store/AtomicFile.h"
#include "store/PasswordProfile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bench_profile FILE ITEMS\n");
        return 2;
    }
    const int items = std::atoi(argv[2]);
    CPasswordProfile profile;
    kestrelle::bench::FillProfile(profile, items);
    std::string error;
    const bool saved = kestrelle::AtomicReplaceFile(
        argv[1], [&profile](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
    if (!saved) {
        std::fprintf(stderr, "make_bench_profile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
