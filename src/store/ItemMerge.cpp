// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ItemMerge.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"

namespace kestrelle {

namespace {

constexpr int kAllTexts[] = {0, 1, 2, 3, 4};
// Description, user name, program path or URL: what names one login.
constexpr int kSameLoginTexts[] = {0, 1, 3};

// Hashes and compares items by some of their texts, as the bytes they hold,
// so that the sets keep pointers to the items and no copy of a secret.
template <const auto& Fields>
struct ByTexts {
    std::size_t operator()(const CPasswordItem* item) const noexcept {
        std::size_t hash = 0;
        for (int field : Fields) {
            const std::size_t h = std::hash<std::string_view>{}(std::string_view(item->Text(field)));
            // Order matters: the same text in another field is another item.
            hash ^= h + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        }
        return hash;
    }
    bool operator()(const CPasswordItem* a, const CPasswordItem* b) const noexcept {
        return std::all_of(std::begin(Fields), std::end(Fields), [a, b](int field) {
            return std::string_view(a->Text(field)) == std::string_view(b->Text(field));
        });
    }
};

template <const auto& Fields>
using ItemSet = std::unordered_set<const CPasswordItem*, ByTexts<Fields>, ByTexts<Fields>>;

std::size_t CountOf(const CPasswordProfile& profile) {
    return static_cast<std::size_t>(std::max(profile.GetItemCount(), 0));
}

}  // namespace

std::vector<MergeAddition> PlanMerge(const CPasswordProfile& mine, const CPasswordProfile& theirs) {
    const std::size_t expected = CountOf(mine) + CountOf(theirs);
    ItemSet<kAllTexts> present(expected);
    ItemSet<kSameLoginTexts> logins(expected);
    for (const CPasswordItem* item = mine.m_pFirstItem; item; item = item->m_pNext) {
        present.insert(item);
        logins.insert(item);
    }
    std::vector<MergeAddition> additions;
    for (const CPasswordItem* item = theirs.m_pFirstItem; item; item = item->m_pNext) {
        // Also an item the other profile holds twice is added once.
        if (!present.insert(item).second) continue;
        additions.push_back({item, !logins.insert(item).second});
    }
    return additions;
}

int ConflictCount(const std::vector<MergeAddition>& additions) {
    return static_cast<int>(
        std::count_if(additions.begin(), additions.end(), [](const MergeAddition& a) { return a.conflict; }));
}

std::vector<const CPasswordItem*> FindSameItems(const CPasswordProfile& profile,
                                                const std::vector<const CPasswordItem*>& items) {
    ItemSet<kAllTexts> present(CountOf(profile));
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) present.insert(item);
    std::vector<const CPasswordItem*> found;
    found.reserve(items.size());
    for (const CPasswordItem* item : items) {
        const auto at = present.find(item);
        found.push_back(at == present.end() ? nullptr : *at);
    }
    return found;
}

std::unique_ptr<CPasswordItem> CopyItem(const CPasswordItem& item) {
    auto copy = std::make_unique<CPasswordItem>();
    for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
        const kestrelle::CItemText& text = item.TextField(t);
        copy->SetText(t, text.c_str(), text.size());
    }
    copy->m_genSettings = item.m_genSettings;
    return copy;
}

}  // namespace kestrelle
