#pragma once
// The advisory lock that keeps two runs of the tool from losing each other's
// changes. The profile itself is replaced by rename, so it cannot carry a
// lock: a lock file beside it does. Writers hold it exclusively from reading
// the profile to replacing it; readers share it.
#include <chrono>
#include <string>

namespace kestrelle::cli {

enum class LockMode { Shared, Exclusive };

// How long a command waits for the lock before it gives up.
constexpr std::chrono::milliseconds kLockWait{5000};

// The lock file of the profile at path: "<file>.lock" beside the file the
// path stands for (a symbolic link is followed, so every way to one profile
// shares one lock). A name that would pass the file-name limit is cut and
// ends in a digest of the whole name instead.
std::string LockPathFor(const std::string& path);

class ProfileLock {
public:
    // Takes the lock, waiting up to wait; throws an input/output error that
    // names the holder when it can be found. A reader in a folder where no
    // lock file can be made goes on without one: nobody can write there.
    ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait = kLockWait);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    int m_fd = -1;
    bool m_recordsHolder = false;
};

}  // namespace kestrelle::cli
