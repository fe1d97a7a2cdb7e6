// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AdminPassword.h"

#include <QCoreApplication>

#include "pages/KestrellePWDP.h"
#include "platform/PropertySheet.h"
#include "store/Digest.h"
#include "store/SecureMemory.h"

namespace kestrelle::app {

namespace {
// Takes the same time whatever byte differs first.
bool SameDigest(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
    // Collects the differing bits of all bytes: 0x41 against 0x43 leaves 0x02, and later equal
    // bytes cannot clear it. The result is zero only if every byte matched.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < size; ++i) difference = static_cast<std::uint8_t>(difference | (a[i] ^ b[i]));
    return difference == 0;
}
}  // namespace

AdminAnswer AskAdminPassword(const kestrelle::SettingsRecord& settings, QWidget* parent) {
    CKestrellePWDP page;
    page.m_bHideProfileName = true;
    page.m_strPrompt =
        QCoreApplication::translate("CKestrelleApp", "Please enter the correct admin password to continue.");
    // The sheet is given a pointer to page, so page is declared first and outlives it.
    kestrelle::platform::CPropertySheet sheet(
        QCoreApplication::translate("CKestrelleApp", "Kestrelle - Enter Admin Password"), parent);
    sheet.AddPage(&page);
    // Leaves before a digest is made, so a cancelled sheet is never reported as a wrong password.
    if (sheet.DoModal() != QDialog::Accepted) return AdminAnswer::Cancelled;

    std::uint8_t digest[kestrelle::kDigestSize] = {};
    DigestText(page.m_strPassword.CStr(), digest);
    const bool same = SameDigest(digest, settings.m_adminDigest, sizeof digest);
    // The comparison is finished and kept in same before the wipe, so the digest is cleared for a
    // right and a wrong password alike.
    kestrelle::SecureZero(digest, sizeof digest);
    return same ? AdminAnswer::Accepted : AdminAnswer::Wrong;
}

}  // namespace kestrelle::app
