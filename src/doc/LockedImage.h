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
#include <vector>

#include "store/SecretText.h"

class CPasswordProfile;

namespace kestrelle {

class CLockedImage {
public:
    using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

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

}  // namespace kestrelle
