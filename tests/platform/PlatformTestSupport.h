// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the platform tests: private user folders and the
// program's resource names.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "res/Resource.h"
#include "support/TestSeams.h"

namespace testsupport {

using namespace kestrelle::platform;

// Points the per-user folders at a temporary directory before anything reads them.
inline QTemporaryDir& UserDirs() {
    static QTemporaryDir dir;
    static bool once = [] {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + "/run").toUtf8());
        QDir().mkpath(dir.path() + "/config");
        QDir().mkpath(dir.path() + "/run");
        return true;
    }();
    (void)once;
    return dir;
}

using namespace kestrelle::res;

}  // namespace testsupport
