// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemCompare.h"

#include "store/PasswordItem.h"

namespace kestrelle {

namespace {
unsigned char FoldAsciiUpper(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
}  // namespace

int CompareDescriptionText(const char* a, const char* b) {
    // A null text compares as an empty one.
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb) {
        const int ca = FoldAsciiUpper(*pa);
        const int cb = FoldAsciiUpper(*pb);
        // Equal bytes of 0 mean both texts ended, so neither pointer passes its terminator; if
        // only one ended, the bytes differ: "ab" against "abc" gives 0 - 99.
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int CompareItemsForSort(const CPasswordItem* a, const CPasswordItem* b, int param) {
    if (!a || !b || param == 0) return 0;
    const int result = CompareDescriptionText(a->m_szDescription, b->m_szDescription);
    // The difference of two bytes stays within -255 to 255, so negating it cannot overflow.
    return param == 1 ? result : -result;
}

}  // namespace kestrelle
