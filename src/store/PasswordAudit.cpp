// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordAudit.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/PasswordStrength.h"
#include "store/SecretText.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {

std::string_view Stored(const CItemText& text) { return {text.c_str(), text.size()}; }

// The rating sees the password as the user typed it (UTF-8); the item's
// description and user name count as words an attacker knows.
double ItemPasswordBits(const CPasswordItem& item) {
    SecretText password;
    AppendStoredTextAsUtf8(Stored(item.m_szPassword), password);
    return PasswordBits(password.View(),
                        {StoredTextToUtf8(Stored(item.m_szDescription)), StoredTextToUtf8(Stored(item.m_szUserName))});
}

}  // namespace

PasswordAudit AuditPasswords(const CPasswordProfile& profile) {
    std::vector<CPasswordItem*> items;
    for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) items.push_back(item);

    // Places of the non-empty passwords, ordered by their bytes so that equal
    // ones lie side by side; the views point into the items themselves.
    PasswordAudit audit;
    std::vector<int> sharingOf(items.size(), -1);
    {
        std::vector<std::pair<std::string_view, std::size_t>> byPassword;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i]->m_szPassword.empty()) byPassword.emplace_back(Stored(items[i]->m_szPassword), i);
        std::sort(byPassword.begin(), byPassword.end());
        for (std::size_t first = 0; first < byPassword.size();) {
            std::size_t end = first + 1;
            while (end < byPassword.size() && byPassword[end].first == byPassword[first].first) ++end;
            if (end - first > 1) {
                std::vector<std::size_t>& set = audit.sharing.emplace_back();
                for (std::size_t k = first; k < end; ++k) {
                    set.push_back(byPassword[k].second);  // in chain order: equal views sort by place
                    sharingOf[byPassword[k].second] = static_cast<int>(audit.sharing.size() - 1);
                }
            }
            first = end;
        }
    }

    for (std::size_t i = 0; i < items.size(); ++i) {
        PasswordFinding finding;
        finding.item = items[i];
        finding.index = i;
        finding.empty = items[i]->m_szPassword.empty();
        if (!finding.empty) {
            finding.bits = ItemPasswordBits(*items[i]);
            finding.weak = finding.bits < kWeakBelowBits;
            finding.sharing = sharingOf[i];
        }
        if (finding.empty || finding.weak || finding.Reused()) audit.findings.push_back(finding);
    }
    return audit;
}

}  // namespace kestrelle
