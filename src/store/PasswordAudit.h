// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which items of a profile have an empty, weak or reused password: the one
// analysis behind the window program's password report and the tool's
// analyze, so that the two cannot disagree.
//
// Passwords are compared and rated where they lie in the items: reuse is
// found by comparing the stored bytes in place (no copy, no table of
// passwords), and the rating decodes each password into a wiped buffer.
#include <cstddef>
#include <vector>

class CPasswordItem;
class CPasswordProfile;

namespace kestrelle {

struct PasswordFinding {
    CPasswordItem* item = nullptr;
    std::size_t index = 0;  // the item's place in the profile's chain, from 0
    bool empty = false;
    // The estimate in bits (PasswordStrength.h; 0 for an empty password),
    // with the item's description and user name as words an attacker knows.
    double bits = 0;
    bool weak = false;  // not empty, below kWeakBelowBits
    // The items whose password has exactly the same bytes, this one among
    // them (PasswordAudit::sharing), or -1. Empty passwords are never reused.
    int sharing = -1;

    bool Reused() const { return sharing >= 0; }
};

struct PasswordAudit {
    // The items with something to say, in chain order.
    std::vector<PasswordFinding> findings;
    // Each set of items that share one password, by their places in the
    // chain, in chain order (two or more each).
    std::vector<std::vector<std::size_t>> sharing;

    // How many items share the finding's password (0 when it is not reused).
    std::size_t SharedBy(const PasswordFinding& finding) const {
        return finding.Reused() ? sharing[static_cast<std::size_t>(finding.sharing)].size() : 0;
    }
};

PasswordAudit AuditPasswords(const CPasswordProfile& profile);

}  // namespace kestrelle
