// SPDX-License-Identifier: GPL-3.0-or-later
// Lock All Profiles in the real program under a real X server, as a user
// would: a profile opened with its master password, Ctrl+L, and then the
// program's whole memory (/proc/PID/mem) holds no text of its items; the
// master password typed into the window unlocks it, and its items are back
// (in memory, and saved again with Ctrl+S).
#include <QtTest>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "../TestTools.h"
#include "ProgramDriver.h"
#include "store/AtomicFile.h"
#include "store/PasswordProfile.h"

using namespace xdriver;

namespace {
// Plain ASCII, so QString::fromLatin1 and the UTF-8 form give the same bytes when the text is
// typed or searched for.
const char* const kMasterPassword = "Lantern-Quarry-Velvet-58";
// Item texts found nowhere else in the program.
const char* const kItemTexts[] = {"Quokka Harbour Bank", "zebrafinch-login-7731", "Pw-Marmalade-Topaz-4410"};

// Builds the profile with the program's own store classes, in this process, so the program under
// test first meets the item texts when it opens the file. The item is moved into the profile. A
// failed write gives false, and the error text is dropped.
bool WriteProfile(const QString& path) {
    CPasswordProfile profile;
    profile.SetName("Locker");
    profile.SetMasterPassword(kMasterPassword);
    auto item = std::make_unique<CPasswordItem>(&profile);
    item->SetText(0, kItemTexts[0], std::strlen(kItemTexts[0]));
    item->SetText(1, kItemTexts[1], std::strlen(kItemTexts[1]));
    item->SetText(2, kItemTexts[2], std::strlen(kItemTexts[2]));
    profile.InsertItem(std::move(item), nullptr);
    std::string error;
    return kestrelle::AtomicReplaceFile(
        QFile::encodeName(path).toStdString(),
        [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
}

// A save that puts a new file in the old one's place gives the path another inode number, so
// comparing two results shows a save even if size and contents look alike. A path that stat cannot
// read gives 0.
ino_t InodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Which of the texts the process's readable memory holds, as UTF-8 or
// UTF-16; nullopt when its memory cannot be read (a user without the right
// to read a process that forbids debuggers).
std::optional<QStringList> TextsInMemoryOf(qint64 pid, const QStringList& texts) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile mem(QStringLiteral("/proc/%1/mem").arg(pid));
    // Unbuffered, so that QFile does not read ahead past the end of a mapping.
    if (!maps.open(QIODevice::ReadOnly) || !mem.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
    QStringList found;
    // The list of mappings is a snapshot of a running process, and a mapping may be gone by the
    // time it is read. The empty piece after the last newline fails the sscanf below and is
    // skipped.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        unsigned long long from = 0, to = 0;
        char perms[5] = {};
        // A line starting "7f10a000-7f10c000 r--p" gives both bounds and the four permission
        // letters, and so a read of 0x2000 (8192) bytes. The width in %4s leaves room in perms for
        // the closing null.
        if (std::sscanf(line.constData(), "%llx-%llx %4s", &from, &to, perms) != 3 || perms[0] != 'r') continue;
        if (line.endsWith("[vvar]") || line.endsWith("[vsyscall]")) continue;
        if (!mem.seek(static_cast<qint64>(from))) continue;
        // A read that fails gives an empty array, which contains none of the texts, so the scan
        // just goes on to the next mapping.
        const QByteArray bytes = mem.read(static_cast<qint64>(to - from));
        for (const QString& text : texts) {
            const QByteArray utf8 = text.toUtf8();
            // size() counts 16-bit units, hence the doubling: "Quokka Harbour Bank" is 19 bytes as
            // UTF-8 and 38 as UTF-16. A QString in the program holds the second form.
            const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            if ((bytes.contains(utf8) || bytes.contains(utf16)) && !found.contains(text)) found << text;
        }
    }
    return found;
}
}  // namespace

class XTestLock : public QObject {
    Q_OBJECT

private:
    // Declared before m_program and so destroyed after it: the directory is removed only once the
    // process object is gone.
    QTemporaryDir m_home;
    QProcess m_program;
    QString m_profilePath;

    QStringList ItemTexts() const {
        QStringList texts;
        for (const char* text : kItemTexts) texts << QString::fromLatin1(text);
        return texts;
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE(QFileInfo(ProgramPath()).isExecutable(), "the kestrelle program is not built");
        KESTRELLE_REQUIRE_TOOL("xdotool");
        QVERIFY(m_home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.path();
        for (const char* dir : {"config", "runtime", "documents"}) QVERIFY(QDir(home).mkpath(QString::fromLatin1(dir)));
        // The XDG rules want the runtime directory open to its owner alone, and Qt complains about
        // wider permissions.
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_program.setProcessEnvironment(environment);
        // The program's output goes straight to the test's own, so it shows in the log and no pipe
        // has to be drained.
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_profilePath = home + QStringLiteral("/documents/Locker.KSF");
        // Has to come before the start, since the program gets this path as an argument.
        QVERIFY(WriteProfile(m_profilePath));
        m_program.start(ProgramPath(), {QStringLiteral("/newinst"), m_profilePath});
        QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
    }

    void lockLeavesNoItemTextAndThePasswordUnlocks() {
        // The profile given on the command line asks its master password.
        const QString sheet = WaitForWindow(QStringLiteral("^Open Profile$"));
        QVERIFY2(!sheet.isEmpty(), "the program did not ask for the master password");
        QVERIFY(Focus(sheet));
        Type(QString::fromLatin1(kMasterPassword));
        Keys(QStringLiteral("Return"));
        QVERIFY2(WaitForWindowGone(QStringLiteral("^Open Profile$")), "the password sheet did not close");
        const QString tip = WaitForWindow(QStringLiteral("^Tip of the Day$"));
        // The tip is optional here, but one left open could take the keys meant for the main
        // window.
        if (!tip.isEmpty()) {
            QVERIFY(Focus(tip));
            Keys(QStringLiteral("Escape"));
            QVERIFY(WaitForWindowGone(QStringLiteral("^Tip of the Day$")));
        }
        const QString mainWindow = WaitForWindow(QStringLiteral("^Kestrelle - Locker"));
        QVERIFY2(!mainWindow.isEmpty(), "the profile's window is not active");

        std::optional<QStringList> open = TextsInMemoryOf(m_program.processId(), ItemTexts());
        if (!open) QSKIP("the program's memory cannot be read by this user (it forbids debuggers)");
        // The control for the whole test: unless the scan finds an item text while the profile is
        // open, finding none after Ctrl+L would prove nothing.
        QVERIFY2(open->contains(ItemTexts().first()), "the open profile's items are not in memory at all");

        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("ctrl+l"));
        QStringList left;
        QVERIFY2(WaitUntil([&] {
                     // Memory that cannot be read counts as "?" still being there, so a failed
                     // scan cannot pass for a clean lock. Polling gives the program time to act on
                     // the key.
                     left = TextsInMemoryOf(m_program.processId(), ItemTexts()).value_or(QStringList{"?"});
                     return left.isEmpty();
                 }),
                 qPrintable(QStringLiteral("still in memory after Ctrl+L: ") + left.join(QStringLiteral(", "))));
        const QImage beforeTyping = ScreenImage();
        const QString master = QString::fromLatin1(kMasterPassword);
        // Has to run before the password is typed again below. Here too an unreadable memory
        // counts as a find.
        QVERIFY(TextsInMemoryOf(m_program.processId(), {master}).value_or(QStringList{master}).isEmpty());

        // A wrong password leaves it locked (the panel says so once it was
        // tried); the right one brings it back.
        QVERIFY(Focus(mainWindow));
        Type(QStringLiteral("not the password"));
        QVERIFY(WaitForScreenChange(beforeTyping));
        // Taken once the typing shows, because the screen already differs from beforeTyping and
        // only a further change can be the answer to Return.
        const QImage typed = ScreenImage();
        Keys(QStringLiteral("Return"));
        QVERIFY2(WaitForScreenChange(typed), "a wrong master password changed nothing on the lock panel");
        QVERIFY(TextsInMemoryOf(m_program.processId(), ItemTexts()).value_or(QStringList{"?"}).isEmpty());
        // Nothing clears the field or sets the focus first, so this also needs the panel to take a
        // fresh entry after a refusal; added to the old text, the password would not match.
        Type(master);
        Keys(QStringLiteral("Return"));
        QVERIFY2(WaitUntil([&] {
                     // The fallback is an empty list this time, because the wait is for a text to
                     // appear: an unreadable memory must not count as unlocked.
                     return TextsInMemoryOf(m_program.processId(), ItemTexts())
                         .value_or(QStringList{})
                         .contains(ItemTexts().first());
                 }),
                 "the master password did not unlock the profile");

        // Unlocked, Save works again (it is greyed while locked).
        const ino_t before = InodeOf(m_profilePath);
        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("ctrl+s"));
        QVERIFY2(WaitUntil([&] { return InodeOf(m_profilePath) != before; }), "Ctrl+S did not save after the unlock");
    }

    // Qt Test runs this after a failed case as well, so the program does not outlive the test. It
    // gets five seconds to end on SIGTERM before it is killed.
    void cleanupTestCase() {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) {
                m_program.kill();
                m_program.waitForFinished(5000);
            }
        }
    }
};

QTEST_MAIN(XTestLock)
#include "xtest_lock.moc"
