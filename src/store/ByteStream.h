// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte stream the profile file code works on: its length, a seek to its
// start, a read that returns how many bytes it delivered, and a write.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrelle {

// A write (or other stream operation) that could not be done.
class StreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CByteStream {
public:
    virtual ~CByteStream() = default;
    // Total length in bytes (for a file: its size now).
    virtual std::uint64_t GetLength() = 0;
    virtual void SeekToBegin() = 0;
    // Reads up to n bytes; returns the count delivered (fewer at the end).
    virtual std::size_t Read(void* buffer, std::size_t n) = 0;
    // Writes n bytes or throws StreamError.
    virtual void Write(const void* buffer, std::size_t n) = 0;
};

// What a file of this mode is, for a message when only a regular file will
// do: "a folder", "a named pipe", "a character device"...
const char* FileKindName(unsigned mode);

// A stream over an open file descriptor (not owned unless told so).
class CFileStream : public CByteStream {
public:
    explicit CFileStream(int fd, bool ownsFd = false) : m_fd(fd), m_ownsFd(ownsFd) {}
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    // Opens a regular file for reading; nullptr with the reason in error on
    // failure. Anything else (a pipe, a device, a folder) is refused without
    // waiting for a writer or touching the device.
    static std::unique_ptr<CFileStream> OpenForReading(const std::string& path, std::string& error);

    std::uint64_t GetLength() override;
    void SeekToBegin() override;
    std::size_t Read(void* buffer, std::size_t n) override;
    void Write(const void* buffer, std::size_t n) override;

    int Fd() const { return m_fd; }

private:
    int m_fd;
    bool m_ownsFd;
};

// An in-memory stream; reads and writes advance one position.
// Its buffer is cleared when the stream is destroyed, as it may hold a profile.
class CMemoryStream : public CByteStream {
public:
    CMemoryStream() = default;
    explicit CMemoryStream(std::vector<std::uint8_t> data) : m_data(std::move(data)), m_size(m_data.size()) {}
    ~CMemoryStream() override;

    std::uint64_t GetLength() override { return m_size; }
    void SeekToBegin() override { m_pos = 0; }
    std::size_t Read(void* buffer, std::size_t n) override;
    void Write(const void* buffer, std::size_t n) override;

    // A copy of the stream's bytes.
    std::vector<std::uint8_t> Data() const {
        return std::vector<std::uint8_t>(m_data.begin(), m_data.begin() + static_cast<std::ptrdiff_t>(m_size));
    }
    std::size_t Position() const { return m_pos; }

private:
    std::vector<std::uint8_t> m_data;  // capacity; the first m_size bytes are the stream
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
};

}  // namespace kestrelle
