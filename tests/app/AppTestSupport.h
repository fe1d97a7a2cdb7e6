// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces shared by the tests of the application object.
#include <QDir>
#include <QFile>
#include <QString>
#include <vector>

#include "../doc/DocFixture.h"
#include "../doc/ProfileTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/KestrelleDoc.h"
#include "support/TestSeams.h"

namespace app_tests {

// The instance lock and socket of this test program, in a private folder
// under dir: a test started side by side with another (ctest -j) or with a
// running program would otherwise find their lock and hand over to them.
inline bool UsePrivateRuntimeFolder(const QString& dir) {
    const QString run = QDir(dir).filePath(QStringLiteral("run"));
    if (!QDir().mkpath(run)) return false;
    if (!QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) return false;
    return qputenv("XDG_RUNTIME_DIR", run.toUtf8());
}

// Through a started application: a new profile "Saved" (master password
// "pw") with the items, saved to path and closed again. Empty when a step
// failed, else the path.
inline QString SaveNewProfile(CKestrelleApp& app, const QString& path, const std::vector<ItemTexts>& items) {
    profile_tests::AnswerNewProfile("Saved", "pw");
    app.OnFileNew();
    auto* document = qobject_cast<CKestrelleDoc*>(app.MainFrameWindow()->ActiveDocument());
    if (!document) return QString();
    AddItems(document, items);
    kestrelle::platform::testing::QueueFileDialogAnswer(path);
    if (!document->DoFileSave()) return QString();
    app.CloseAllDocuments();
    profile_tests::Settle();
    return path;
}

}  // namespace app_tests
