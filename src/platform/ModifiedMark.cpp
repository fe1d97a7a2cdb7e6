// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModifiedMark.h"

#include <QCoreApplication>

namespace kestrelle::platform {

QString CModifiedMarkTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    // Only the mark Qt puts in place of "[*]"; every other text falls through
    // to the next translator.
    if (qstrcmp(context, "QWidget") == 0 && qstrcmp(sourceText, "*") == 0) return QStringLiteral(" *");
    return {};
}

void InstallModifiedMark(QCoreApplication& application) {
    QCoreApplication::installTranslator(new CModifiedMarkTranslator(&application));
}

}  // namespace kestrelle::platform
