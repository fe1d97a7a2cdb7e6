// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells when an open profile's file may have been changed by another
// program. The file and its folder are both watched: a program that
// replaces the file by a rename (as both of ours and sync tools do) changes
// the folder, and the file's own watch ends with the file it was on, so it
// is set again on the new one. A burst of notifications becomes one signal
// once it has settled; what changed is for the receiver to find out from
// the file itself, never from the number of notifications.
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace kestrelle {

class CProfileFileWatch : public QObject {
    Q_OBJECT
public:
    explicit CProfileFileWatch(QObject* parent = nullptr);

    // Watches path (and its folder) from now on; empty: nothing.
    void SetPath(const QString& path);
    // Sends changed after delayMs, or sooner when notifications come (for a
    // receiver that could not look at the file just now).
    void LookAgain(int delayMs = 0);
    // Sends changed once window is no longer blocked by a modal dialog
    // (which may be showing an item the receiver would replace).
    void LookAfterModal(QWidget* window);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnNotified();
    void WatchFileAgain();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_path;
    QPointer<QWidget> m_blockedWindow;
};

}  // namespace kestrelle
