// The Kestrelle window program.
#include <QApplication>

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
    return QApplication::exec();
}
