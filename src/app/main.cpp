// The Kestrelle window program.
#include <QApplication>
#include <QTimer>

#include "app/KestrelleApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Kestrelle"));
    QApplication::setDesktopFileName(QStringLiteral("kestrelle"));

    CKestrelleApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) return 1;
    // For the start-up benchmark: quit once the shown window has been drawn.
    if (qEnvironmentVariableIsSet("KESTRELLE_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
