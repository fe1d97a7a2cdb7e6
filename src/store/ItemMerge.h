// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The merge rule both programs follow when another copy of a profile (a
// second file, or the same file changed by another program) is taken into
// this one: nothing is removed, and of the other's items those are added
// whose five texts this profile lacks. An added item with the description,
// user name and program path or URL of an item here (or of one added before
// it) but other texts is a conflict: both are kept, since nothing tells
// which one is right, and the user is told.
#include <memory>
#include <vector>

class CPasswordItem;
class CPasswordProfile;

namespace kestrelle {

struct MergeAddition {
    const CPasswordItem* item = nullptr;  // in the other profile
    bool conflict = false;
};

// The other's items to add, in the other's order. Costs time in proportion
// to both profiles' texts: the items are hashed, never sorted, and no text
// is copied. The result points into theirs.
std::vector<MergeAddition> PlanMerge(const CPasswordProfile& mine, const CPasswordProfile& theirs);

// How many of the additions are conflicts.
int ConflictCount(const std::vector<MergeAddition>& additions);

// For each of items, an item of profile with the same five texts (nullptr
// when it has none): where an item is found again after its profile was
// read anew.
std::vector<const CPasswordItem*> FindSameItems(const CPasswordProfile& profile,
                                                const std::vector<const CPasswordItem*>& items);

// A new item with item's five texts and generator settings, in no chain yet.
std::unique_ptr<CPasswordItem> CopyItem(const CPasswordItem& item);

}  // namespace kestrelle
