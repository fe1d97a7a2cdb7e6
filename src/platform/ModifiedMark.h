// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modified mark of window titles. Qt shows a title's "[*]" as its own
// translatable "*" while the window is modified and drops it otherwise; the
// program's mark is " *" (a blank and an asterisk), so this translator gives
// Qt that text. A title then reads "Bank *" while modified and "Bank" when
// not, also where Qt copies it into the main window's title (a maximised
// profile window), with no blank left over.
#include <QTranslator>

class QCoreApplication;

namespace kestrelle::platform {

class CModifiedMarkTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the mark, asked before every other translator (install it last).
void InstallModifiedMark(QCoreApplication& application);

}  // namespace kestrelle::platform
