// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SessionEnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSessionManager>

#include "app/KestrelleApp.h"
#include "doc/RecoveryCopies.h"
#include "platform/Dialogs.h"
#include "platform/EndingSignals.h"

namespace kestrelle::app {

bool CommitSession(CKestrelleApp& app, bool mayAsk) {
    if (mayAsk) {
        if (!app.SaveAllModified()) {
            // The logout goes on without us should the manager insist.
            recovery::KeepCopies(app.Profiles());
            return false;
        }
        // Saved or given up, each of them: nothing is left to keep, and no
        // secret stays in memory while the session ends.
        app.CloseAllDocuments();
        return true;
    }
    recovery::KeepCopies(app.Profiles());
    return true;
}

void OfferUnsavedCopies(CKestrelleApp& app) {
    for (const QString& copy : recovery::UnsavedCopies()) {
        const QString question =
            QCoreApplication::translate("CKestrelleApp",
                                        "Kestrelle ended before the new profile \"%1\" was saved. Restore it?")
                .arg(recovery::ProfileNameIn(copy));
        if (platform::ShowMessageBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes)
            app.OpenUnsavedCopy(copy);
        else
            QFile::remove(copy);
    }
}

void KeepUnsavedWorkAtEnd(CKestrelleApp& app, platform::CEndingSignals& endingSignals) {
    QObject::connect(&endingSignals, &platform::CEndingSignals::endRequested, &app,
                     [&app](int) { recovery::KeepCopies(app.Profiles()); });
    // Both are sent while the manager waits: answered at once, in the
    // event loop's own turn.
    QObject::connect(
        qApp, &QGuiApplication::commitDataRequest, &app,
        [&app](QSessionManager& manager) {
            const bool mayAsk = manager.allowsInteraction();
            const bool goOn = CommitSession(app, mayAsk);
            if (mayAsk) manager.release();
            if (!goOn) manager.cancel();
        },
        Qt::DirectConnection);
    QObject::connect(
        qApp, &QGuiApplication::saveStateRequest, &app,
        [&app](QSessionManager&) { recovery::KeepCopies(app.Profiles()); }, Qt::DirectConnection);
}

}  // namespace kestrelle::app
