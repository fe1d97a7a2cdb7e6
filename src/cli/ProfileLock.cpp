// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProfileLock.h"

#include "cli/CliError.h"

namespace kestrelle::cli {

// Builds the store lock inside the optional, so that its ProfileLockError is caught here and
// leaves as an IoError.
ProfileLock::ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait) {
    try {
        m_lock.emplace(path, mode, wait);
    } catch (const kestrelle::ProfileLockError& e) {
        throw IoError(path + ": " + e.what());
    }
}

}  // namespace kestrelle::cli
