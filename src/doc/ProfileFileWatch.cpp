// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ProfileFileWatch.h"

#include <QEvent>
#include <QFileInfo>

namespace kestrelle {

namespace {
// Long enough for the notifications of one save (temporary file, rename,
// folder) to arrive together, short enough to feel at once.
constexpr int kSettleMs = 50;
// Without a window to follow, how often a blocked look is tried again.
constexpr int kBlockedRetryMs = 250;
}  // namespace

CProfileFileWatch::CProfileFileWatch(QObject* parent) : QObject(parent) {
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &CProfileFileWatch::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CProfileFileWatch::OnNotified);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CProfileFileWatch::OnNotified);
}

void CProfileFileWatch::SetPath(const QString& path) {
    if (path == m_path) return;
    if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_path = path;
    if (m_path.isEmpty()) return;
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    WatchFileAgain();
}

void CProfileFileWatch::LookAgain(int delayMs) {
    if (!m_settle.isActive() || m_settle.remainingTime() > delayMs) m_settle.start(delayMs);
}

void CProfileFileWatch::LookAfterModal(QWidget* window) {
    if (!window) {
        LookAgain(kBlockedRetryMs);
        return;
    }
    if (m_blockedWindow == window) return;
    if (m_blockedWindow) m_blockedWindow->removeEventFilter(this);
    m_blockedWindow = window;
    window->installEventFilter(this);
}

bool CProfileFileWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_blockedWindow && event->type() == QEvent::WindowUnblocked) {
        m_blockedWindow->removeEventFilter(this);
        m_blockedWindow = nullptr;
        LookAgain();
    }
    return QObject::eventFilter(watched, event);
}

void CProfileFileWatch::OnNotified() {
    // The file may be a new one under the old name now.
    WatchFileAgain();
    m_settle.start(kSettleMs);
}

void CProfileFileWatch::WatchFileAgain() {
    if (m_path.isEmpty()) return;
    // A watch on a replaced file would follow the old one, which is no
    // longer the profile.
    if (m_watcher.files().contains(m_path)) m_watcher.removePath(m_path);
    if (QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
}

}  // namespace kestrelle
