// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/LockedImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "session/SecretBytesStream.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"

namespace kestrelle {

bool CLockedImage::Seal(CPasswordProfile& profile, const std::function<void()>& letGo) {
    Bytes image;
    CSecretBytesStream stream(image);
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
    CSecretBytesStream stream(m_bytes);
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
    CSecretBytesStream stream(sealed);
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
    CSecretBytesStream stream(sealed);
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
