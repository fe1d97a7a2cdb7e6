// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shared profile lock (store/ProfileLock.h) with the tool's errors.
#include <chrono>
#include <optional>
#include <string>

#include "store/ProfileLock.h"

namespace kestrelle::cli {

using kestrelle::LockMode;

// How long a command waits for the lock before it gives up.
constexpr std::chrono::milliseconds kLockWait{5000};

class ProfileLock {
public:
    // Takes the lock, waiting up to wait; throws an input/output error that
    // starts with the path and names the holder when it can be found.
    ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait = kLockWait);

private:
    std::optional<kestrelle::ProfileLock> m_lock;
};

}  // namespace kestrelle::cli
