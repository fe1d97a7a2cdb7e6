// SPDX-License-Identifier: GPL-3.0-or-later
// The Kestrelle window program.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/CommandLineInfo.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "app/SessionEnd.h"
#include "app/StartWithoutWindow.h"
#include "app/Translations.h"
#include "platform/EndingSignals.h"
#include "store/CoreDumps.h"

int main(int argc, char* argv[]) {
    kestrelle::KeepSecretsOutOfCoreDumps();
    // Help, the version, a wrong switch and the requests to the running
    // instance end here, before anything asks for a display.
    {
        QStringList arguments;
        for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
        CKestrelleCommandLineInfo commandLine;
        commandLine.Parse(arguments);
        if (kestrelle::app::EndsWithoutWindow(commandLine)) {
            QCoreApplication core(argc, argv);
            return kestrelle::app::RunWithoutWindow(commandLine, stdout, stderr).value_or(1);
        }
    }
    // In a Wayland session the program stays an XWayland client: the copy
    // marked secret, its timed clearing and the key-grab fallback are proven
    // on X, not through Qt's Wayland clipboard. Set for this process only, so
    // that programs started from an item do not inherit it.
    const bool chooseX = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY") &&
                         (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland");
    if (chooseX) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (chooseX) qunsetenv("QT_QPA_PLATFORM");
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Kestrelle"));
    QApplication::setDesktopFileName(QStringLiteral("kestrelle"));
    kestrelle::app::InstallTranslations(application);
    // The program lives on in the tray with no window shown; it ends when
    // the main window is closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // An interrupt or a logout ends the program between two commands, with
    // the exit steps; declared before the application so that it still
    // holds while the exit steps save.
    kestrelle::platform::CEndingSignals endingSignals;
    int endingSignal = 0;
    QObject::connect(&endingSignals, &kestrelle::platform::CEndingSignals::endRequested, &application,
                     [&endingSignal](int signalNumber) {
                         if (endingSignal == 0) endingSignal = signalNumber;
                         QApplication::exit(128 + signalNumber);  // also leaves any dialog's loop
                     });

    // Destroyed on every return below, which empties the clipboard when asked
    // and saves the settings.
    CKestrelleApp app;
    // Unsaved changes outlive an end from outside as recovery copies.
    kestrelle::app::KeepUnsavedWorkAtEnd(app, endingSignals);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) return app.HandedOver() ? 0 : 1;
    // A signal during start-up: exec() would forget the earlier exit().
    if (endingSignal != 0) return 128 + endingSignal;
    QObject::connect(app.MainFrameWindow(), &CMainFrame::frameClosed, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    // For the start-up benchmark: quit once the shown window has been drawn.
    if (qEnvironmentVariableIsSet("KESTRELLE_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
