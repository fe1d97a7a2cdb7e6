// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordProfile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/FileCodec.h"
#include "store/SecretText.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

using kestrelle::CByteStream;
using kestrelle::FileShape;
using kestrelle::LoadLe32;
using kestrelle::ShapeReport;
using kestrelle::StoreLe32;
using namespace kestrelle::codec;

namespace {
constexpr std::uint32_t kHeaderContentSize = 20;  // digest + item count
constexpr std::uint32_t kHeaderMinLength = 20;
constexpr std::uint32_t kHeaderMaxLength = 36;

// Destroys the profile's cipher when a load or save ends, however it ends.
class CipherScope {
public:
    explicit CipherScope(std::unique_ptr<CBlockCipher>& cipher) : m_cipher(cipher) {}
    ~CipherScope() { m_cipher.reset(); }
    CipherScope(const CipherScope&) = delete;
    CipherScope& operator=(const CipherScope&) = delete;

private:
    std::unique_ptr<CBlockCipher>& m_cipher;
};

// Item records are small; reading and writing them through a buffer of this
// size saves a system call or two per item on a file.
constexpr std::size_t kStreamBufferSize = 64 * 1024;

// Reads ahead from a stream. Used for the item records only, after which
// nothing else reads that stream.
class CReadAhead : public CByteStream {
public:
    explicit CReadAhead(CByteStream& stream) : m_stream(stream), m_buffer(new std::uint8_t[kStreamBufferSize]) {}
    ~CReadAhead() override { kestrelle::SecureZero(m_buffer.get(), kStreamBufferSize); }
    std::uint64_t GetLength() override { return m_stream.GetLength(); }
    void SeekToBegin() override {
        m_stream.SeekToBegin();
        m_begin = m_end = 0;
    }
    std::size_t Read(void* buffer, std::size_t n) override {
        const std::size_t got = ReadBuffered(buffer, n);
        m_consumed += got;
        return got;
    }
    void Write(const void* buffer, std::size_t n) override { m_stream.Write(buffer, n); }
    // Bytes delivered since the reader was made.
    std::uint64_t Consumed() const { return m_consumed; }

private:
    std::size_t ReadBuffered(void* buffer, std::size_t n) {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < n) {
            if (m_begin == m_end) {
                if (n - done >= kStreamBufferSize) return done + m_stream.Read(out + done, n - done);
                m_begin = 0;
                m_end = m_stream.Read(m_buffer.get(), kStreamBufferSize);
                if (m_end == 0) break;
            }
            const std::size_t take = std::min(n - done, m_end - m_begin);
            std::memcpy(out + done, m_buffer.get() + m_begin, take);
            m_begin += take;
            done += take;
        }
        return done;
    }

    CByteStream& m_stream;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_begin = 0, m_end = 0;
    std::uint64_t m_consumed = 0;
};

// Collects writes and passes them on in large pieces; Flush before the
// stream is used otherwise. Holds sealed bytes only.
class CWriteBehind : public CByteStream {
public:
    explicit CWriteBehind(CByteStream& stream) : m_stream(stream), m_buffer(new std::uint8_t[kStreamBufferSize]) {}
    std::uint64_t GetLength() override { return m_stream.GetLength(); }
    void SeekToBegin() override {
        Flush();
        m_stream.SeekToBegin();
    }
    std::size_t Read(void* buffer, std::size_t n) override {
        Flush();
        return m_stream.Read(buffer, n);
    }
    void Write(const void* buffer, std::size_t n) override {
        if (m_used + n > kStreamBufferSize) Flush();
        if (n >= kStreamBufferSize) {
            m_stream.Write(buffer, n);
            return;
        }
        std::memcpy(m_buffer.get() + m_used, buffer, n);
        m_used += n;
    }
    void Flush() {
        const std::size_t used = m_used;
        m_used = 0;  // a failed write is not retried
        if (used > 0) m_stream.Write(m_buffer.get(), used);
    }

private:
    CByteStream& m_stream;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_used = 0;
};

// Reads the unencrypted start of a profile file: the mark, the name (into
// name when its length is above 0; skipped when name is null) and the length
// of the sealed header block, after which the stream stands at that block.
ShapeReport ReadPlainHead(CByteStream& stream, char* name, std::uint32_t& headerLength) {
    ShapeReport report;
    report.fileLength = stream.GetLength();
    const auto is = [&report](FileShape shape, std::int64_t value = 0) {
        report.shape = shape;
        report.value = value;
        return report;
    };
    if (report.fileLength == 0) return is(FileShape::Empty);
    if (report.fileLength < sizeof(kProfileMagic)) return is(FileShape::TooShort);
    stream.SeekToBegin();
    char magic[sizeof(kProfileMagic)] = {};
    if (stream.Read(magic, sizeof(magic)) != sizeof(magic)) return is(FileShape::TooShort);
    if (std::memcmp(magic, kProfileMagic, sizeof(magic)) != 0) return is(FileShape::NoMark);

    std::uint32_t word = 0;
    if (ReadWord(stream, word) < 4) return is(FileShape::CutInHeader);
    // Signed, as the format's home platform reads it: a length of 0 or less
    // reads no name.
    const auto nameLength = static_cast<std::int32_t>(word);
    if (nameLength > static_cast<std::int32_t>(kMaxTextLength)) return is(FileShape::ImpossibleNameLength, nameLength);
    if (nameLength > 0) {
        if (name != nullptr) {
            std::memset(name, 0, kTextAreaSize);
            stream.Read(name, static_cast<std::size_t>(nameLength));
        } else if (!SkipBytes(stream, static_cast<std::uint64_t>(nameLength))) {
            return is(FileShape::CutInHeader);
        }
    }
    if (ReadWord(stream, headerLength) < 4) return is(FileShape::CutInHeader);
    // Only whole cipher blocks can be opened.
    if (headerLength < kHeaderMinLength || headerLength > kHeaderMaxLength || headerLength % 16 != 0)
        return is(FileShape::ImpossibleHeaderLength, headerLength);
    return report;
}

// Pad bytes come from the secure source, fetched a few kilobytes at a time:
// one system call per item would cost more than the cipher.
bool TakePadBytes(std::uint8_t* out, std::size_t n) {
    thread_local std::uint8_t pool[4096];
    thread_local std::size_t left = 0;
    if (n > left) {
        if (!kestrelle::SecureRandomBytes(pool, sizeof(pool))) return false;
        left = sizeof(pool);
    }
    std::memcpy(out, pool + sizeof(pool) - left, n);
    kestrelle::SecureZero(pool + sizeof(pool) - left, n);  // never handed out twice
    left -= n;
    return true;
}
}  // namespace

CPasswordProfile::CPasswordProfile() : m_nItemCount(0), m_pFirstItem(nullptr) {
    std::memset(m_digest, 0, sizeof(m_digest));
    std::memset(m_szName, 0, sizeof(m_szName));
}

CPasswordProfile::~CPasswordProfile() {
    DestroyCipher();
    RemoveAllItems();
    kestrelle::SecureZero(m_digest, sizeof(m_digest));
    kestrelle::SecureZero(m_szName, sizeof(m_szName));
}

// ---- the item chain ----

CPasswordItem* CPasswordProfile::InsertItem(std::unique_ptr<CPasswordItem> owned, CPasswordItem* before) {
    CPasswordItem* item = owned.get();
    if (item == nullptr) return nullptr;
    // An item a chain holds, handed in again: destroying it would leave that
    // chain dangling, so it stays where it is.
    if (item == m_pFirstItem || (item->m_pPrev != nullptr && item->m_pPrev->m_pNext == item)) {
        owned.release();
        return nullptr;
    }
    if (item == before) return nullptr;
    if (m_pFirstItem != nullptr && before == nullptr && m_pLastItem == nullptr) return nullptr;

    owned.release();  // the chain's from here on
    item->m_pProfile = this;
    item->m_pNext = nullptr;
    item->m_pPrev = nullptr;

    if (m_pFirstItem == nullptr) {
        m_pFirstItem = item;
        m_pLastItem = item;
        m_nLinkedCount = 1;
        return item;
    }
    if (before != nullptr) {
        CPasswordItem* previous = before->m_pPrev;
        if (previous != nullptr) {
            previous->m_pNext = item;
        } else {
            m_pFirstItem = item;
        }
        item->m_pNext = before;
        item->m_pPrev = previous;
        before->m_pPrev = item;
        ++m_nLinkedCount;
        return item;
    }
    CPasswordItem* last = GetLastItem();
    item->m_pPrev = last;
    last->m_pNext = item;
    m_pLastItem = item;
    ++m_nLinkedCount;
    return item;
}

bool CPasswordProfile::DeleteItem(CPasswordItem* item) {
    if (item->m_pPrev == nullptr) {
        m_pFirstItem = item->m_pNext;
    } else {
        item->m_pPrev->m_pNext = item->m_pNext;
    }
    if (item->m_pNext != nullptr) {
        item->m_pNext->m_pPrev = item->m_pPrev;
    } else {
        m_pLastItem = item->m_pPrev;
    }
    --m_nLinkedCount;
    delete item;
    return true;
}

int CPasswordProfile::GetItemCount() const { return m_pFirstItem != nullptr ? m_nLinkedCount : 0; }

CPasswordItem* CPasswordProfile::GetLastItem() const { return m_pFirstItem != nullptr ? m_pLastItem : nullptr; }

void CPasswordProfile::RemoveAllItems() {
    CPasswordItem* item = m_pFirstItem;
    while (item != nullptr) {
        CPasswordItem* next = item->m_pNext;
        delete item;
        item = next;
    }
    m_pFirstItem = nullptr;
    m_pLastItem = nullptr;
    m_nLinkedCount = 0;
}

void CPasswordProfile::TakeItemsFrom(CPasswordProfile& other) {
    if (&other == this || other.m_pFirstItem == nullptr) return;
    for (CPasswordItem* item = other.m_pFirstItem; item != nullptr; item = item->m_pNext) item->m_pProfile = this;
    CPasswordItem* last = GetLastItem();
    if (last == nullptr) {
        m_pFirstItem = other.m_pFirstItem;
        m_nLinkedCount = 0;
    } else {
        last->m_pNext = other.m_pFirstItem;
        other.m_pFirstItem->m_pPrev = last;
    }
    m_pLastItem = other.m_pLastItem;
    m_nLinkedCount += other.m_nLinkedCount;
    other.m_pFirstItem = nullptr;
    other.m_pLastItem = nullptr;
    other.m_nLinkedCount = 0;
}

// ---- master password and name ----

void CPasswordProfile::SetMasterPassword(const char* text) { DigestText(text, m_digest); }

bool CPasswordProfile::CheckMasterPassword(const char* text) const {
    const auto matches = [this](const char* candidate) {
        std::uint8_t digest[kestrelle::kDigestSize];
        DigestText(candidate, digest);
        const bool same = std::memcmp(digest, m_digest, sizeof(digest)) == 0;
        kestrelle::SecureZero(digest, sizeof(digest));
        return same;
    };
    if (matches(text)) return true;
    kestrelle::SecretText legacy;
    return text != nullptr && kestrelle::Utf8ToWindows1252(text, legacy) && matches(legacy.CStr());
}

void CPasswordProfile::SetName(const std::string& name) { SetItemText(m_szName, name.data(), name.size()); }

// ---- cipher and sealed blocks ----

void CPasswordProfile::DestroyCipher() { m_pCipher.reset(); }

bool CPasswordProfile::CreateCipher() {
    DestroyCipher();
    m_pCipher.reset(new (std::nothrow) CBlockCipher);
    return m_pCipher != nullptr && m_pCipher->Init(m_digest, sizeof(m_digest));
}

std::uint32_t CPasswordProfile::SealBlock(const std::uint8_t* plain, std::uint32_t length, std::uint8_t** sealed) {
    if (m_pCipher == nullptr || !m_pCipher->IsReady()) return 0;

    std::uint32_t pad = 16 - (length % 16);
    if (pad == 16) pad = 0;

    // Pad bytes are never read back; they come from the secure source so that
    // nothing about the time of the save can be learned from them.
    std::uint8_t padBytes[16];
    if (!TakePadBytes(padBytes, pad)) return 0;

    const std::uint32_t total = length + pad;
    auto* buffer = new (std::nothrow) std::uint8_t[total == 0 ? 1 : total];
    if (buffer == nullptr) return 0;
    if (length > 0) std::memcpy(buffer, plain, length);
    std::memcpy(buffer + length, padBytes, pad);

    std::uint32_t outLength = 0;
    m_pCipher->EncryptBuffer(buffer, buffer, total, outLength);
    if (outLength == total && total > 0) {
        *sealed = buffer;
        return total;
    }
    kestrelle::SecureZero(buffer, total);
    delete[] buffer;
    *sealed = nullptr;
    return 0;
}

std::uint32_t CPasswordProfile::OpenBlock(std::uint8_t* buffer, std::uint32_t length) {
    if (m_pCipher == nullptr || !m_pCipher->IsReady()) return 0;
    if (length % 16 != 0 || length == 0) return 0;
    // With a keyed cipher and whole blocks the decryption cannot fail, so it
    // runs in place: the buffer is untouched on every failure above.
    std::uint32_t outLength = 0;
    m_pCipher->DecryptBuffer(buffer, buffer, length, outLength);
    return outLength == length ? length : 0;
}

// ---- the profile file ----

std::string CPasswordProfile::ReadProfileName(CByteStream& stream) {
    if (stream.GetLength() < sizeof(kProfileMagic)) return {};
    stream.SeekToBegin();
    char magic[sizeof(kProfileMagic)] = {};
    if (stream.Read(magic, sizeof(magic)) != sizeof(magic) || std::memcmp(magic, kProfileMagic, sizeof(magic)) != 0) {
        return {};
    }
    std::uint32_t word = 0;
    if (ReadWord(stream, word) < 4) return {};
    const auto nameLength = static_cast<std::int32_t>(word);
    if (nameLength > static_cast<std::int32_t>(kMaxTextLength)) return {};
    char name[kTextAreaSize] = {};
    if (nameLength > 0) stream.Read(name, static_cast<std::size_t>(nameLength));
    return std::string(name);  // bytes not delivered stay zero and end the name
}

void CPasswordProfile::ResetHeaderFields() {
    kestrelle::SecureZero(m_digest, sizeof(m_digest));
    kestrelle::SecureZero(m_szName, sizeof(m_szName));
    m_nItemCount = 0;
}

ShapeReport CPasswordProfile::ExamineFile(CByteStream& stream) {
    std::uint32_t headerLength = 0;
    ShapeReport report = ReadPlainHead(stream, nullptr, headerLength);
    if (report.shape == FileShape::Profile && !SkipBytes(stream, headerLength)) report.shape = FileShape::CutInHeader;
    return report;
}

bool CPasswordProfile::StartsWithMark(CByteStream& stream) {
    try {
        if (stream.GetLength() < sizeof kProfileMagic) return false;
        stream.SeekToBegin();
        char mark[sizeof kProfileMagic] = {};
        return stream.Read(mark, sizeof mark) == sizeof mark && std::memcmp(mark, kProfileMagic, sizeof mark) == 0;
    } catch (const kestrelle::StreamError&) {
        return false;
    }
}

bool CPasswordProfile::ReadHeader(CByteStream& stream, const char* password) {
    FileShape shape = FileShape::Profile;
    if (ReadHeaderWith(stream, password, shape)) return true;
    if (password == nullptr || shape != FileShape::Profile) return false;
    // Profiles made on the format's home platform digest the Windows-1252
    // bytes of the master password; the same text typed here arrives as UTF-8.
    kestrelle::SecretText legacy;
    if (!kestrelle::Utf8ToWindows1252(password, legacy)) return false;
    return ReadHeaderWith(stream, legacy.CStr(), shape);
}

bool CPasswordProfile::ReadHeaderWith(CByteStream& stream, const char* password, FileShape& shape) {
    if (password != nullptr) DigestText(password, m_digest);
    CreateCipher();

    const auto fail = [this] {
        ResetHeaderFields();
        DestroyCipher();
        return false;
    };

    std::uint32_t headerLength = 0;
    shape = ReadPlainHead(stream, m_szName, headerLength).shape;
    if (shape == FileShape::ImpossibleNameLength) {
        // Refused before anything was taken from the file: the profile stays as it was.
        DestroyCipher();
        return false;
    }
    if (shape != FileShape::Profile) return fail();
    SecretBuffer block(headerLength);
    if (stream.Read(block.data(), headerLength) != headerLength) {
        shape = FileShape::CutInHeader;
        return fail();
    }
    if (OpenBlock(block.data(), headerLength) != headerLength) return fail();

    const std::uint8_t* p = block.data();
    const std::uint32_t contentSize = LoadLe32(p);
    const std::uint32_t digestSize = LoadLe32(p + 4);
    const std::uint32_t countSize = LoadLe32(p + 8);
    if (contentSize != kHeaderContentSize || digestSize != kestrelle::kDigestSize || countSize != 4 ||
        contentSize != digestSize + countSize) {
        return fail();
    }
    m_nItemCount = static_cast<std::int32_t>(LoadLe32(p + 28));
    if (std::memcmp(p + 12, m_digest, sizeof(m_digest)) != 0) return fail();
    return true;
}

bool CPasswordProfile::Load(CByteStream& stream, const char* password) {
    RemoveAllItems();
    m_loadReport = {};
    CipherScope cipherScope(m_pCipher);
    if (!ReadHeader(stream, password)) return false;

    // A damaged record is skipped; a header that claims more items than the
    // file holds stops at the end of the stream. A record cut short by the
    // end is not counted as read: the report says the file ended instead.
    CReadAhead records(stream);
    bool endOfStream = false;
    for (std::int32_t i = 0; i < m_nItemCount; ++i) {
        const std::uint64_t start = records.Consumed();
        auto item = std::make_unique<CPasswordItem>(this);
        const bool read = item->ReadItem(records, endOfStream);
        if (endOfStream) {
            m_loadReport.endedEarly = true;
            m_loadReport.cutShortBytes = records.Consumed() - start;
            return true;
        }
        ++m_loadReport.recordsRead;
        if (!read || !InsertItem(std::move(item), nullptr)) ++m_loadReport.recordsSkipped;
    }

    // Whatever follows the declared records is read to the end in the same
    // small steps (no length from the file decides an allocation): records
    // that read whole are kept after the others, the rest is only counted.
    const std::uint64_t tailStart = records.Consumed();
    auto item = std::make_unique<CPasswordItem>(this);
    for (;;) {
        const std::uint64_t start = records.Consumed();
        const bool read = item->ReadItem(records, endOfStream);
        if (endOfStream) break;
        if (!read) continue;  // the next record is read into the same item
        if (InsertItem(std::move(item), nullptr)) {
            ++m_loadReport.trailingRecords;
            m_loadReport.trailingRecordBytes += records.Consumed() - start;
        }
        item = std::make_unique<CPasswordItem>(this);
    }
    m_loadReport.trailingBytes = records.Consumed() - tailStart;
    return true;
}

bool CPasswordProfile::WriteHeader(CByteStream& stream) {
    stream.SeekToBegin();
    CreateCipher();
    m_nItemCount = GetItemCount();

    std::uint8_t plain[kHeaderBlockLength];
    StoreLe32(plain, kHeaderContentSize);
    StoreLe32(plain + 4, kestrelle::kDigestSize);
    StoreLe32(plain + 8, 4);
    std::memcpy(plain + 12, m_digest, sizeof(m_digest));
    StoreLe32(plain + 28, static_cast<std::uint32_t>(m_nItemCount));

    std::uint8_t* sealed = nullptr;
    const std::uint32_t sealedLength = SealBlock(plain, sizeof(plain), &sealed);
    kestrelle::SecureZero(plain, sizeof(plain));
    std::unique_ptr<std::uint8_t[]> owner(sealed);
    if (sealed == nullptr || sealedLength < kHeaderBlockLength) return false;

    const auto nameLength = static_cast<std::uint32_t>(strnlen(m_szName, kMaxTextLength));
    stream.Write(kProfileMagic, sizeof(kProfileMagic));
    WriteWord(stream, nameLength);
    stream.Write(m_szName, nameLength);
    WriteWord(stream, sealedLength);
    stream.Write(sealed, sealedLength);
    return true;
}

bool CPasswordProfile::Save(CByteStream& stream) {
    CipherScope cipherScope(m_pCipher);
    if (!WriteHeader(stream)) return false;
    CWriteBehind records(stream);
    for (CPasswordItem* item = m_pFirstItem; item != nullptr; item = item->m_pNext) {
        if (!item->WriteItem(records)) {
            records.Flush();  // the items before it are written, as without the buffer
            return false;
        }
    }
    records.Flush();
    return true;
}

namespace kestrelle {

const char* const kWrongMasterPasswordText = "The master password is wrong.";

std::string NotAProfileText(const std::string& shownPath, const ShapeReport& report) {
    std::string what;
    switch (report.shape) {
    case FileShape::Profile: return {};
    case FileShape::Empty: what = "it is empty"; break;
    case FileShape::TooShort: what = "it is too short (" + std::to_string(report.fileLength) + " bytes)"; break;
    case FileShape::NoMark: what = "it does not start with the profile mark KSTL01"; break;
    case FileShape::ImpossibleNameLength:
        what = "its profile name length (" + std::to_string(report.value) + " bytes) cannot be";
        break;
    case FileShape::CutInHeader:
        what = "it ends inside the profile header (" + std::to_string(report.fileLength) + " bytes)";
        break;
    case FileShape::ImpossibleHeaderLength:
        what = "its header block length (" + std::to_string(report.value) + " bytes) cannot be";
        break;
    }
    return "\"" + shownPath + "\" is not a Kestrelle profile: " + what + ".";
}

}  // namespace kestrelle
