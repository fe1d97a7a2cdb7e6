// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ByteStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/SecureMemory.h"

namespace kestrelle {
namespace {
// Implements byte streams over a file descriptor and over a memory buffer. File streams turn
// failed system calls into StreamError with the errno text, and carry on after interrupts and
// partial transfers, so callers see a short read only at the end of the data. OpenForReading is
// the exception: it reports failure through its error string and a null pointer. The memory stream
// keeps one position for reads and writes, and wipes its buffer whenever it gives one up.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

CFileStream::~CFileStream() {
    if (m_ownsFd && m_fd >= 0) {
        ::close(m_fd);
    }
}

const char* FileKindName(unsigned mode) {
    // The mask drops the permission bits, which would otherwise keep any case from matching.
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a named pipe";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    default: return "not a regular file";
    }
}

std::unique_ptr<CFileStream> CFileStream::OpenForReading(const std::string& path, std::string& error) {
    // A quick look first so that a device is never opened at all; the check
    // on the descriptor below is the one that counts.
    struct stat st {};
    // A failed stat is not reported here: open then fails for the same path and supplies the
    // reason, such as a missing file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = std::string("it is ") + FileKindName(st.st_mode) + ", not a regular file";
        return nullptr;
    }
    // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The path may name something else by now than at the first look; fstat asks about the file
    // actually opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = std::string("it is ") + FileKindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // The flag was needed only for the open itself; clearing it gives later reads the usual
    // blocking behaviour.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<CFileStream>(fd, true);
}

std::uint64_t CFileStream::GetLength() {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        throw StreamError(ErrnoText("cannot read the file size"));
    }
    // A negative size would turn into a huge unsigned length in the cast.
    return st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
}

void CFileStream::SeekToBegin() {
    if (::lseek(m_fd, 0, SEEK_SET) < 0) {
        throw StreamError(ErrnoText("cannot seek"));
    }
}

std::size_t CFileStream::Read(void* buffer, std::size_t n) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        // One read may deliver less than asked, so the loop goes on until n bytes are in or read
        // returns 0. Asking for 100 with 60 left returns 60.
        const ssize_t got = ::read(m_fd, out + done, n - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw StreamError(ErrnoText("cannot read"));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void CFileStream::Write(const void* buffer, std::size_t n) {
    const auto* in = static_cast<const char*>(buffer);
    while (n > 0) {
        // write may take only part of the data; in and n then move past what was taken and the
        // rest goes out in the next round.
        const ssize_t put = ::write(m_fd, in, n);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw StreamError(ErrnoText("cannot write"));
        }
        in += put;
        n -= static_cast<std::size_t>(put);
    }
}

CMemoryStream::~CMemoryStream() {
    // Clears the whole vector, including the spare room beyond m_size.
    if (!m_data.empty()) SecureZero(m_data.data(), m_data.size());
}

std::size_t CMemoryStream::Read(void* buffer, std::size_t n) {
    // The comparison keeps the unsigned subtraction from wrapping when nothing is left to read.
    const std::size_t available = m_pos < m_size ? m_size - m_pos : 0;
    const std::size_t take = n < available ? n : available;
    if (take > 0) {
        std::memcpy(buffer, m_data.data() + m_pos, take);
        m_pos += take;
    }
    return take;
}

void CMemoryStream::Write(const void* buffer, std::size_t n) {
    if (n == 0) return;
    // At least doubles, so many small writes do not copy the data each time: a full 100-byte
    // buffer that gets 10 more bytes grows to 200. Letting the vector resize itself would free the
    // old block uncleared.
    if (m_pos + n > m_data.size()) {
        // Grow by hand so the old buffer, which may hold secrets, is cleared.
        std::vector<std::uint8_t> bigger(std::max(m_pos + n, 2 * m_data.size()));
        if (!m_data.empty()) {
            std::memcpy(bigger.data(), m_data.data(), m_size);
            SecureZero(m_data.data(), m_data.size());
        }
        m_data.swap(bigger);
    }
    std::memcpy(m_data.data() + m_pos, buffer, n);
    m_pos += n;
    // Overwriting after SeekToBegin does not shorten the stream: 10 bytes written over 100 leave
    // m_pos at 10 and m_size at 100.
    m_size = std::max(m_size, m_pos);
}

}  // namespace kestrelle
