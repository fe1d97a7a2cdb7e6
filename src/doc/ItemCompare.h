// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the item list orders rows by description.
class CPasswordItem;

namespace kestrelle {

// Byte-wise comparison in which only 'A'..'Z' are folded to 'a'..'z' and the
// bytes compare as unsigned values; a text that ends first sorts first.
// Negative, 0 or positive.
int CompareDescriptionText(const char* a, const char* b);

// The list's compare rule: 0 when either item is missing or param is 0;
// param 1 ascending (A-Z); any other param descending (Z-A).
int CompareItemsForSort(const CPasswordItem* a, const CPasswordItem* b, int param);

}  // namespace kestrelle
