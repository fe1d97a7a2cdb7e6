// SPDX-License-Identifier: GPL-3.0-or-later
// The store's own upper case (it may not use Qt) against Qt's Unicode tables,
// code point by code point over the whole code space.
#include <gtest/gtest.h>

#include <QChar>
#include <QList>
#include <QString>

#include "store/FindMatch.h"

TEST(ToUpperCaseOracle, AgreesWithQtOverEveryCodePoint) {
    int differences = 0;
    int expanding = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto ours = static_cast<char32_t>(kestrelle::ToUpperCase(c));
        const auto qt = static_cast<char32_t>(QChar::toUpper(c));
        if (ours == qt) continue;
        // QChar::toUpper leaves a letter alone when its full upper case is
        // several characters (Greek with ypogegrammeni: U+1F80 -> U+1F08
        // U+0399) even where Unicode gives a simple one (U+1F88), which the
        // store uses; the full form must then really be longer.
        const char32_t one[] = {c};
        const QString full = QString::fromUcs4(one, 1).toUpper();
        if (full.toUcs4().size() > 1 && ours != c) {
            ++expanding;
            continue;
        }
        if (++differences <= 20) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(differences, 0);
    EXPECT_LE(expanding, 30);  // only that handful of titlecase-like letters
}
