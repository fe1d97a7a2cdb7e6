// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The advisory lock that keeps two programs (the tool, the window program,
// two runs of either) from losing each other's changes to one profile.
// Writers hold it exclusively from the moment they look at the profile until
// its new version is in place; readers share it.
//
// The lock is an flock on the profile file itself (for a file not made yet:
// on its folder), so every writer takes the same lock whatever its
// environment (a cron job, sudo, an ssh session) and nothing is made for it
// anywhere. A save puts a new file in place by rename: whoever waited on the
// old file sees that the path now names another one and locks that instead.
#include <chrono>
#include <stdexcept>
#include <string>

namespace kestrelle {

enum class LockMode { Shared, Exclusive };

// Why a lock could not be taken: busy (someone else holds it: holder names
// them when it can, "process 1234, kestrelle-cli") or another failure.
class ProfileLockError : public std::runtime_error {
public:
    ProfileLockError(const std::string& message, bool busy, std::string holder)
        : std::runtime_error(message), m_busy(busy), m_holder(std::move(holder)) {}
    bool Busy() const { return m_busy; }
    const std::string& Holder() const { return m_holder; }

private:
    bool m_busy;
    std::string m_holder;
};

class ProfileLock {
public:
    // Takes the lock, waiting up to wait; throws ProfileLockError (its text
    // without the path). A symbolic link is followed, so every way to one
    // file shares one lock. A path that names neither a regular file nor
    // nothing (a folder, a pipe, a device) is not opened and gets no lock:
    // no reader or writer of profiles uses such a path.
    ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace kestrelle
