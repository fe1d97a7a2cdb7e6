// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the real program under X from a test: xdotool for windows, keys
// and typing. Nothing here sleeps a fixed time: the X server hands the keys
// to the program in the order they were sent, so a key needs no pause before
// the next one, and what a key should cause (a window appearing or closing,
// a title, a file) is waited for as a condition, up to a bound, by the caller.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <functional>

namespace xdriver {

inline constexpr int kWindowTimeoutMs = 15000;

inline QString ProgramPath() { return QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/kestrelle"); }

// Runs xdotool; true when it did what it was asked, its standard output
// (trimmed) in output.
inline bool RunXdo(const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    const bool done =
        process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return done;
}

// Runs xdotool; returns its standard output (trimmed), empty when it failed.
inline QString Xdo(const QStringList& arguments) {
    QString output;
    return RunXdo(arguments, &output) ? output : QString();
}

// Polls until the condition holds, this program's events going on meanwhile;
// false when it did not within the timeout.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWindowTimeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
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

// Gives the window the input focus; true once the server reports it there
// (a window that is still being mapped refuses it, so it is asked again).
inline bool Focus(const QString& windowId) {
    const bool focused = WaitUntil([&] {
        return RunXdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    });
    if (!focused) qWarning("xdriver: window %s did not take the focus", qPrintable(windowId));
    return focused;
}

inline void Keys(const QString& keys) { RunXdo({QStringLiteral("key"), keys}); }

inline void Type(const QString& text) { RunXdo({QStringLiteral("type"), text}); }

// The whole screen as it is now.
inline QImage ScreenImage() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

// Waits until the screen differs from before and then holds still between
// two looks: the program has painted what a key changed.
inline bool WaitForScreenChange(const QImage& before) {
    QImage last;
    return WaitUntil([&] {
        const QImage now = ScreenImage();
        const bool settled = now != before && now == last;
        last = now;
        return settled;
    });
}

}  // namespace xdriver
