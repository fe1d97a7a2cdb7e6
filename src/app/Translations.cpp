// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/DataFiles.h"
#include "platform/ModifiedMark.h"

namespace kestrelle::app {

namespace {
// Loads base_<language>.qm from folder, trying the locale's languages in
// order; a translator is kept (and owned by the application) only when found.
void Install(QCoreApplication& application, const QString& base, const QString& folder) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), base, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
}  // namespace

void InstallTranslations(QCoreApplication& application) {
    // Qt's first: a translator installed later is asked first, so the
    // program's own word wins where both hold a text.
    Install(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(application, QStringLiteral("kestrelle"), platform::SharedDataPath(QStringLiteral("translations")));
    // Last, so that no language's "*" replaces the program's " *".
    platform::InstallModifiedMark(application);
}

}  // namespace kestrelle::app
