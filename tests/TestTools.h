// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tools a window test drives (xdotool, xclip, a window manager, a tray
// host) are part of what it tests. On a developer machine a missing one skips
// the test, and ctest reports it as skipped; in CI (CI=true) it fails, so a
// build can never pass having tested nothing of the desktop.
#include <grp.h>
#include <unistd.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QtGlobal>

#include "ShortWaitSeconds.h"

namespace kestrelle::test_tools {

inline bool RunningInCi() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false" && ci != "no";
}

inline bool HasTool(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// Permissions do not bind root, which CI runs as. A test of what a permission
// refuses runs the current test function again in a child of this program as
// the unprivileged user "nobody" (no groups); true when it passed there.
// What the child printed is in output either way.
inline bool PassesAsNobody(QString& output) {
    constexpr gid_t kNobody = 65534;
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    });
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    child.start(QCoreApplication::applicationFilePath(), {function});
    const bool ended = child.waitForFinished(60000);
    output = QString::fromLocal8Bit(child.readAll());
    if (!ended) child.kill();
    // Passed, not skipped: the child's own line for the function says so.
    const QRegularExpression passed(QStringLiteral("^PASS   : \\S+::%1\\(").arg(function),
                                    QRegularExpression::MultilineOption);
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           passed.match(output).hasMatch() && !output.contains(QStringLiteral("SKIP   : "));
}

}  // namespace kestrelle::test_tools

// Stops the calling test function unless condition holds; missing says what
// is missing ("xdotool is not installed"): a failure in CI, a skip elsewhere.
#define KESTRELLE_REQUIRE(condition, missing)                                                               \
    do {                                                                                                    \
        if (!(condition)) {                                                                                 \
            const QByteArray kestrelleMissing_ = QByteArray(missing);                                       \
            if (kestrelle::test_tools::RunningInCi())                                                       \
                QFAIL((kestrelleMissing_ + " (with CI set, what a test needs must be there)").constData()); \
            QSKIP(kestrelleMissing_.constData());                                                           \
        }                                                                                                   \
    } while (false)

// The same for a program on PATH.
#define KESTRELLE_REQUIRE_TOOL(tool) \
    KESTRELLE_REQUIRE(kestrelle::test_tools::HasTool(tool), QByteArray(tool) + " is not installed")
