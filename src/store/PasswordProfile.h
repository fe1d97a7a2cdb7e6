// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The in-memory profile: master-password digest, name and the item chain.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "store/BlockCipher.h"
#include "store/Digest.h"
#include "store/PasswordItem.h"

namespace kestrelle {
class CByteStream;

// What the last Load found among the item records: how many of the declared
// records it read whole, how many of those were damaged and left out, and
// whether the file ended before the count its header declares. Whatever
// follows the declared records is read to the end of the file: its whole,
// readable records are loaded after the declared ones (so a save keeps
// them), the rest is counted in bytes. Nothing is taken from the file
// without being counted here.
struct LoadReport {
    std::int32_t recordsRead = 0;
    std::int32_t recordsSkipped = 0;
    bool endedEarly = false;
    // Bytes of a declared record cut short by the end of the file.
    std::uint64_t cutShortBytes = 0;
    // Everything after the declared records, and the whole records in it
    // that read correctly (loaded) with their bytes.
    std::uint64_t trailingBytes = 0;
    std::int64_t trailingRecords = 0;
    std::uint64_t trailingRecordBytes = 0;

    // Bytes after the declared records that are no readable record.
    std::uint64_t TrailingBytesLeftOut() const { return trailingBytes - trailingRecordBytes; }
    // A save of what was loaded would leave something of the file out.
    bool SaveLeavesOut() const { return recordsSkipped > 0 || cutShortBytes > 0 || TrailingBytesLeftOut() > 0; }
};

// What the unencrypted start of a file says, before any password is tried.
enum class FileShape {
    Profile,                 // mark, name and a sealed header block of a possible length
    Empty,                   // no bytes at all
    TooShort,                // shorter than the mark
    NoMark,                  // does not start with the profile mark
    ImpossibleNameLength,    // a name longer than any profile name
    CutInHeader,             // ends before its header block does
    ImpossibleHeaderLength,  // a header block no profile has
};
struct ShapeReport {
    FileShape shape = FileShape::Profile;
    std::uint64_t fileLength = 0;
    std::int64_t value = 0;  // the impossible length, where there is one
};

// The sentences both programs show, in the same words.
// "The master password is wrong."
extern const char* const kWrongMasterPasswordText;
// "<file>" is not a Kestrelle profile: <what it is>.  (empty for a profile)
std::string NotAProfileText(const std::string& shownPath, const ShapeReport& report);
}  // namespace kestrelle

constexpr char kProfileMagic[6] = {'K', 'S', 'T', 'L', '0', '1'};
constexpr std::int32_t kHeaderBlockLength = 32;
// The largest sealed item block: 28-byte head, five full texts, settings, padded.
constexpr std::uint32_t kMaxItemBlockLength = 3056;

class CPasswordProfile {
public:
    CPasswordProfile();
    ~CPasswordProfile();
    CPasswordProfile(const CPasswordProfile&) = delete;
    CPasswordProfile& operator=(const CPasswordProfile&) = delete;

    // Chain operations. Each costs the same on a chain of any length: the
    // profile keeps the last item and the count in step with the links.
    //
    // InsertItem puts item in front of before (nullptr: at the end) and
    // returns it, now the chain's. It returns nullptr when it refuses: an
    // empty item; an item in front of itself or a chain that lost its end,
    // which are destroyed (their texts wiped) rather than left to a caller
    // that gave them up; and an item a chain already holds, which stays
    // where it is (still that chain's, not destroyed).
    CPasswordItem* InsertItem(std::unique_ptr<CPasswordItem> item, CPasswordItem* before);
    bool DeleteItem(CPasswordItem* item);
    int GetItemCount() const;
    CPasswordItem* GetLastItem() const;
    void RemoveAllItems();
    // Moves other's whole chain to the end of this one, at once; the items
    // stay where they are in memory (pointers to them hold), other is left empty.
    void TakeItemsFrom(CPasswordProfile& other);

    void SetMasterPassword(const char* text);
    // True when text is the master password, as typed (UTF-8) or in the
    // Windows-1252 bytes a profile from the format's home platform was made with.
    bool CheckMasterPassword(const char* text) const;

    // Profile file.
    static std::string ReadProfileName(kestrelle::CByteStream& stream);
    // Reads the unencrypted start of a file: whether it can be a profile at
    // all, so that a file that is none is refused before a password is asked.
    static kestrelle::ShapeReport ExamineFile(kestrelle::CByteStream& stream);
    // Whether the stream starts with the profile mark, whatever follows (false
    // when it cannot be read): both programs' exports never replace such a file.
    static bool StartsWithMark(kestrelle::CByteStream& stream);
    // Proves the header with password (null: the digest already held). A
    // password that is not ASCII is tried as typed and, when that does not
    // prove the header, in Windows-1252; the digest that proved it is kept,
    // so a save keeps the key. A file that ExamineFile calls a profile and
    // that does not open has a wrong password (or a damaged sealed header,
    // which no reader can tell apart).
    bool ReadHeader(kestrelle::CByteStream& stream, const char* password);
    bool Load(kestrelle::CByteStream& stream, const char* password);
    bool WriteHeader(kestrelle::CByteStream& stream);
    bool Save(kestrelle::CByteStream& stream);
    const kestrelle::LoadReport& GetLoadReport() const { return m_loadReport; }

    // Pads and encrypts a plaintext with m_pCipher into a new buffer (delete[]
    // by the caller); returns the sealed length, 0 and no buffer on failure.
    std::uint32_t SealBlock(const std::uint8_t* plain, std::uint32_t length, std::uint8_t** sealed);
    // Decrypts a buffer in place; returns length or 0 (buffer untouched on failure).
    std::uint32_t OpenBlock(std::uint8_t* buffer, std::uint32_t length);

    // Sets the name from bytes, cut at 598; the rest of the area is cleared.
    void SetName(const std::string& name);
    std::string GetName() const { return m_szName; }

    std::uint8_t m_digest[kestrelle::kDigestSize];
    char m_szName[kTextAreaSize];
    std::int32_t m_nItemCount;
    CPasswordItem* m_pFirstItem;
    // Exists only while a load or save runs; its key table is wiped when it goes.
    std::unique_ptr<CBlockCipher> m_pCipher;

private:
    void DestroyCipher();
    bool CreateCipher();
    void ResetHeaderFields();
    bool ReadHeaderWith(kestrelle::CByteStream& stream, const char* password, kestrelle::FileShape& shape);

    // Kept by the chain operations, which are the only ones to change links.
    CPasswordItem* m_pLastItem = nullptr;
    int m_nLinkedCount = 0;
    kestrelle::LoadReport m_loadReport;
};
