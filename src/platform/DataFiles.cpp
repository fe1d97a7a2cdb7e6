// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kestrelle::platform {

namespace {
QString& OverrideFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString SharedDataPath(const QString& name) {
    if (!OverrideFolder().isEmpty()) return QDir(OverrideFolder()).filePath(name);
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(name);
    if (QFileInfo::exists(beside)) return beside;
    // From /opt/app/bin, the name tips.txt gives /opt/app/share/kestrelle/tips.txt once cleanPath
    // has folded the "..".
    const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral("../share/kestrelle/") + name));
    if (QFileInfo::exists(installed)) return installed;
    return beside;
}

namespace testing {
void SetSharedDataFolder(const QString& folder) { OverrideFolder() = folder; }
}  // namespace testing

}  // namespace kestrelle::platform
