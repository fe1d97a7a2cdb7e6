// The store's own upper case (it may not use Qt) against Qt's Unicode tables,
// code point by code point over the scripts it claims to cover.
#include <gtest/gtest.h>

#include <QChar>

#include "store/FindMatch.h"

TEST(ToUpperCaseOracle, AgreesWithQtOverTheCoveredScripts) {
    struct Range {
        char32_t first, last;
    };
    const Range ranges[] = {
        {0x0000, 0x017F},  // Basic Latin, Latin-1 Supplement, Latin Extended-A
        {0x0370, 0x03FF},  // Greek and Coptic
        {0x0400, 0x052F},  // Cyrillic, Cyrillic Supplement
    };
    for (const Range& r : ranges) {
        for (char32_t c = r.first; c <= r.last; ++c) {
            EXPECT_EQ(static_cast<char32_t>(kestrelle::ToUpperCase(c)), static_cast<char32_t>(QChar::toUpper(c)))
                << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}
