// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the real program under X from a test: xdotool for windows, keys
// and typing, polling for windows that come and go.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <functional>

namespace xdriver {

inline constexpr int kWindowTimeoutMs = 15000;

inline QString ProgramPath() { return QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/kestrelle"); }

// Runs xdotool; returns its standard output (trimmed), or a null string when it failed.
inline QString Xdo(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Polls until the condition holds; false when it did not within the timeout.
inline bool WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kWindowTimeoutMs) {
        if (condition()) return true;
        QTest::qWait(100);
    }
    return false;
}

inline QString VisibleWindows(const QString& namePattern) {
    return Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern});
}

// The id of a visible window whose name matches the pattern (the last listed).
inline QString WaitForWindow(const QString& namePattern) {
    QString ids;
    if (!WaitUntil([&] { return !(ids = VisibleWindows(namePattern)).isEmpty(); })) return QString();
    return ids.split(QLatin1Char('\n')).last();
}

inline bool WaitForWindowGone(const QString& namePattern) {
    return WaitUntil([&] { return VisibleWindows(namePattern).isEmpty(); });
}

inline void Focus(const QString& windowId) {
    Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QTest::qWait(300);
}

inline void Keys(const QString& keys) {
    Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), keys});
    QTest::qWait(300);
}

inline void Type(const QString& text) {
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    QTest::qWait(200);
}

}  // namespace xdriver
