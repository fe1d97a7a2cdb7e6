// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared profile lock (store/ProfileLock.h) with the tool's errors.
#include <chrono>
#include <optional>
#include <string>

#include "store/ProfileLock.h"
#include "store/WaitSeconds.h"

namespace kestrelle::cli {

using kestrelle::LockMode;

// How long a command waits for the lock before it gives up.
inline std::chrono::milliseconds LockWait() { return WaitSeconds(5); }

class ProfileLock {
public:
    // Takes the lock, waiting up to wait; throws an input/output error that
    // starts with the path and names the holder when it can be found.
    ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait = LockWait());

private:
    std::optional<kestrelle::ProfileLock> m_lock;
};

}  // namespace kestrelle::cli
