/*
 * Keeps the main window in a guarded pointer, so that MainWindow() gives null once the window has
 * been destroyed.
 */
#include "platform/AppContext.h"

#include <QPointer>
#include <QWidget>

namespace kestrelle::platform {
namespace {
QPointer<QWidget>& MainWindowSlot() {
    static QPointer<QWidget> slot;
    return slot;
}
}  // namespace

void SetMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* MainWindow() { return MainWindowSlot().data(); }

}  // namespace kestrelle::platform
