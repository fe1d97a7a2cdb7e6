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

// What the last Load found among the item records: how many it read whole,
// how many of those were damaged and left out, and whether the file ended
// before the count its header declares.
struct LoadReport {
    std::int32_t recordsRead = 0;
    std::int32_t recordsSkipped = 0;
    bool endedEarly = false;
};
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
    bool InsertItem(CPasswordItem* item, CPasswordItem* before);
    bool DeleteItem(CPasswordItem* item);
    int GetItemCount() const;
    CPasswordItem* GetLastItem() const;
    void RemoveAllItems();

    void SetMasterPassword(const char* text);
    bool CheckMasterPassword(const char* text) const;

    // Profile file.
    static std::string ReadProfileName(kestrelle::CByteStream& stream);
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

    // Kept by the chain operations, which are the only ones to change links.
    CPasswordItem* m_pLastItem = nullptr;
    int m_nLinkedCount = 0;
    kestrelle::LoadReport m_loadReport;
};
