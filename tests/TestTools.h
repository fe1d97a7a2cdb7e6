// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tools a window test drives (xdotool, xclip, a window manager, a tray
// host) are part of what it tests. On a developer machine a missing one skips
// the test, and ctest reports it as skipped; in CI (CI=true) it fails, so a
// build can never pass having tested nothing of the desktop.
#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QtGlobal>

namespace kestrelle::test_tools {

inline bool RunningInCi() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false" && ci != "no";
}

inline bool HasTool(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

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
