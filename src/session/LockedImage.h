// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLockedImage: a locked profile, kept as the bytes a save would write.
//
// Seal writes the profile in its own file format (sealed under its
// master-password digest, exactly as a save does) into memory, then empties
// the profile: every item and the digest are wiped and freed. Only the name
// stays, as it stands in the clear in every profile file. Open proves a
// typed master password against the image and reads the profile back from
// it. The image never goes to disk and its buffers are wiped when freed.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "session/SecretBytesStream.h"
#include "store/SecretText.h"

class CPasswordProfile;

namespace kestrelle {

class CLockedImage {
public:
    using Bytes = SecretBytes;

    // False when the profile could not be written: then nothing changed.
    // letGo runs once the image is complete and before the items are
    // freed, for whoever still points at them.
    bool Seal(CPasswordProfile& profile, const std::function<void()>& letGo = {});
    // False for a wrong password: the profile stays empty, the image kept.
    // On success the image is dropped.
    bool Open(CPasswordProfile& profile, const char* password);
    bool IsSealed() const { return !m_bytes.empty(); }
    const Bytes& ImageBytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Texts that must outlive a lock without lying in memory in the clear (what
// was typed in an item editor and did not fit its item), sealed the same
// way under the master-password digest of the profile they belong to. Each
// text carries a number of the caller's (a field); they may be of any length.
class CSealedTexts {
public:
    using Texts = std::vector<std::pair<int, SecretText>>;

    // keyOf: the profile whose digest seals them (unlocked). False when they
    // could not be sealed (nothing is kept then).
    bool Seal(const CPasswordProfile& keyOf, const Texts& texts);
    // With the digest of the profile unlocked again; false when it does not
    // open them. The sealed bytes are dropped either way.
    bool Open(const CPasswordProfile& keyOf, Texts& texts);

private:
    CLockedImage::Bytes m_bytes;
};

}  // namespace kestrelle
