#pragma once
// The advisory lock that keeps two programs (the tool, the window program,
// two runs of either) from losing each other's changes to one profile.
// Writers hold it exclusively from the moment they look at the profile until
// its new version is in place; readers share it.
//
// The profile itself is replaced by rename, so it cannot carry the lock, and
// nothing may be left beside the user's files: the lock is a file in the
// user's private runtime folder ($XDG_RUNTIME_DIR, else a folder of the
// user's own under /tmp), named after the device and inode of the profile
// (for a file not made yet: of its folder, and its name). The lock file goes
// when the last holder lets go.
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

// The folder the lock files go to, made (owner-only) when missing; throws
// ProfileLockError when no private folder can be had.
std::string LockFolder();

// The lock file that stands for the file at path now (a symbolic link is
// followed, so every way to one file shares one lock).
std::string LockFileFor(const std::string& path);

class ProfileLock {
public:
    // Takes the lock, waiting up to wait; throws ProfileLockError (its text
    // without the path). A reader that finds no place for a lock file goes on
    // without one.
    ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

private:
    void Release();

    int m_fd = -1;
    std::string m_lockFile;
    LockMode m_mode;
};

}  // namespace kestrelle
