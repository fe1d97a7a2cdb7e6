#include "doc/LockedImage.h"

#include <algorithm>
#include <cstring>

#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {
// A stream over a wiped byte vector: what a save writes lands there, and a
// load reads it back from the start.
class CImageStream : public CByteStream {
public:
    explicit CImageStream(CLockedImage::Bytes& bytes) : m_bytes(bytes) {}
    std::uint64_t GetLength() override { return m_bytes.size(); }
    void SeekToBegin() override { m_pos = 0; }
    std::size_t Read(void* buffer, std::size_t n) override {
        const std::size_t take = std::min(n, m_bytes.size() - std::min(m_pos, m_bytes.size()));
        if (take > 0) std::memcpy(buffer, m_bytes.data() + m_pos, take);
        m_pos += take;
        return take;
    }
    void Write(const void* buffer, std::size_t n) override {
        // The writer seeks back only to begin a new image.
        if (m_pos < m_bytes.size()) m_bytes.resize(m_pos);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        m_bytes.insert(m_bytes.end(), bytes, bytes + n);
        m_pos += n;
    }

private:
    CLockedImage::Bytes& m_bytes;
    std::size_t m_pos = 0;
};
}  // namespace

bool CLockedImage::Seal(CPasswordProfile& profile, const std::function<void()>& letGo) {
    Bytes image;
    CImageStream stream(image);
    bool written = false;
    try {
        written = profile.Save(stream);
    } catch (const StreamError&) {
        written = false;
    }
    if (!written) return false;
    m_bytes = std::move(image);
    if (letGo) letGo();
    profile.RemoveAllItems();
    SecureZero(profile.m_digest, sizeof profile.m_digest);
    profile.m_nItemCount = 0;
    return true;
}

bool CLockedImage::Open(CPasswordProfile& profile, const char* password) {
    if (m_bytes.empty()) return false;
    CImageStream stream(m_bytes);
    try {
        // Proved on a profile of its own first: a failed proof clears the
        // header fields of the profile it runs on, and the name must stay.
        CPasswordProfile probe;
        if (!probe.ReadHeader(stream, password)) return false;
        std::memcpy(profile.m_digest, probe.m_digest, sizeof profile.m_digest);
        stream.SeekToBegin();
        if (!profile.Load(stream, nullptr)) {
            profile.RemoveAllItems();
            SecureZero(profile.m_digest, sizeof profile.m_digest);
            return false;
        }
    } catch (const StreamError&) {
        return false;
    }
    Bytes().swap(m_bytes);
    return true;
}

}  // namespace kestrelle
