// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace kestrelle {

bool KeepSecretsOutOfCoreDumps() {
    // The limit stops plain core files; not dumpable also stops a crash
    // collector behind a core pipe, which ignores the limit.
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
}

}  // namespace kestrelle
