// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/LockedImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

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
    CLockedImage::Bytes().swap(m_bytes);
    return true;
}

// Each text travels as items of a profile of its own: pieces of at most an
// item text, in order, each with the text's number in its settings.
bool CSealedTexts::Seal(const CPasswordProfile& keyOf, const Texts& texts) {
    CLockedImage::Bytes().swap(m_bytes);
    CPasswordProfile carrier;
    std::memcpy(carrier.m_digest, keyOf.m_digest, sizeof carrier.m_digest);
    for (const auto& [number, text] : texts) {
        const std::string_view bytes = text.View();
        std::size_t at = 0;
        do {
            auto piece = std::make_unique<CPasswordItem>(&carrier);
            const std::size_t length = std::min(kMaxTextLength, bytes.size() - at);
            piece->SetText(0, bytes.data() + at, length);
            piece->m_genSettings.nMinLength = number;
            if (!carrier.InsertItem(std::move(piece), nullptr)) return false;
            at += length;
        } while (at < bytes.size());
    }
    CLockedImage::Bytes sealed;
    CImageStream stream(sealed);
    try {
        if (!carrier.Save(stream)) return false;
    } catch (const StreamError&) {
        return false;
    }
    m_bytes = std::move(sealed);
    return true;
}

bool CSealedTexts::Open(const CPasswordProfile& keyOf, Texts& texts) {
    texts.clear();
    if (m_bytes.empty()) return false;
    CLockedImage::Bytes sealed;
    sealed.swap(m_bytes);
    CPasswordProfile carrier;
    std::memcpy(carrier.m_digest, keyOf.m_digest, sizeof carrier.m_digest);
    CImageStream stream(sealed);
    try {
        if (!carrier.Load(stream, nullptr)) return false;
    } catch (const StreamError&) {
        return false;
    }
    for (const CPasswordItem* piece = carrier.m_pFirstItem; piece; piece = piece->m_pNext) {
        const int number = piece->m_genSettings.nMinLength;
        if (texts.empty() || texts.back().first != number) texts.emplace_back(number, SecretText());
        // The NUL a piece may have held is not put back: no item text holds one.
        texts.back().second.Append(std::string_view(piece->m_szDescription.c_str(), piece->m_szDescription.size()));
    }
    return true;
}

}  // namespace kestrelle
