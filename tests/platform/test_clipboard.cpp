// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets on the clipboard: plain text with the password-manager hint, a
// password cleared after the stored delay only while it is still there.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSettings>

#include "../ShortWaitSeconds.h"
#include "PlatformTestSupport.h"
#include "platform/Clipboard.h"
#include "platform/UserStore.h"

using namespace kestrelle::platform;
using kestrelle::SecretText;

namespace {
// The delays below count in seconds this long (ShortWaitSeconds), with
// room enough around each due time for a loaded machine.
constexpr int kSecondMs = 250;

void SetDelay(const QVariant& seconds) {
    CUserSettings store;
    if (seconds.isValid())
        store.Store().setValue("Settings/ClipboardSeconds", seconds);
    else
        store.Store().remove("Settings/ClipboardSeconds");
}

QString ClipboardText() { return QApplication::clipboard()->text(); }
}  // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    // Must run before the first CUserSettings is made, because the redirected environment
    // variables decide where the settings live.
    void initTestCase() { testsupport::UserDirs(); }
    // Runs after every test and data row; the empty QVariant is invalid, so the key goes.
    void cleanup() { SetDelay({}); }

    void delayFromTheUserStore_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("unset") << QVariant() << 30;
        QTest::newRow("never") << QVariant(0) << 0;
        QTest::newRow("five") << QVariant(5) << 5;
        // Negative and unreadable values give the same 30 as an unset key, while 0 is kept as a
        // choice of its own.
        QTest::newRow("negative") << QVariant(-4) << 30;
        QTest::newRow("not a number") << QVariant("soon") << 30;
    }
    void delayFromTheUserStore() {
        QFETCH(QVariant, stored);
        QFETCH(int, seconds);
        SetDelay(stored);
        QCOMPARE(ClipboardClearSeconds(), seconds);
    }

    void passwordIsPlainTextWithTheHint() {
        SetDelay(0);
        // The clipboard takes ownership of the new object.
        QApplication::clipboard()->setMimeData(new QMimeData);  // anything before goes
        CopyPasswordToClipboard(SecretText(std::string(598, 'p')));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QString(598, QLatin1Char('p')));
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(!data->hasFormat("KestrelleData"));

        // Stored bytes that are not UTF-8 read as Windows-1252.
        CopyUserNameToClipboard(SecretText("Jos\xE9"));
        // A lone E9 byte is not valid UTF-8. In Windows-1252 it is é, which is C3 A9 in UTF-8.
        QCOMPARE(ClipboardText(), QString::fromUtf8("Jos\xC3\xA9"));
        CopyUserNameToClipboard(SecretText(""));
        QCOMPARE(ClipboardText(), QString());
    }

    void passwordIsClearedAfterTheDelay() {
        const kestrelle::test_tools::ShortWaitSeconds quick(kSecondMs);
        SetDelay(1);
        CopyPasswordToClipboard(SecretText("s3cret"));
        QCOMPARE(ClipboardText(), QString("s3cret"));
        QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QString(), 5000);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(!data || !data->hasText());
    }

    void userNameStays() {
        const kestrelle::test_tools::ShortWaitSeconds quick(kSecondMs);
        SetDelay(1);
        CopyUserNameToClipboard(SecretText("alice"));
        QTest::qWait(kSecondMs * 3 / 2);
        QCOMPARE(ClipboardText(), QString("alice"));
    }

    void laterContentIsNotCleared() {
        const kestrelle::test_tools::ShortWaitSeconds quick(kSecondMs);
        SetDelay(1);
        CopyPasswordToClipboard(SecretText("first"));
        QApplication::clipboard()->setText("copied by the user since");
        QTest::qWait(kSecondMs * 3 / 2);
        QCOMPARE(ClipboardText(), QString("copied by the user since"));

        // A second password restarts the clock: the first one's clear does not take it.
        SetDelay(2);
        CopyPasswordToClipboard(SecretText("one"));
        QTest::qWait(kSecondMs);
        CopyPasswordToClipboard(SecretText("two"));
        QTest::qWait(kSecondMs * 13 / 10);  // the first clear is due now
        QCOMPARE(ClipboardText(), QString("two"));
        QTRY_COMPARE_WITH_TIMEOUT(ClipboardText(), QString(), 5000);
    }

    // The exit step takes what this program put there, whole, and leaves
    // what another put there since.
    void emptyClipboardTakesOnlyOurs() {
        SetDelay(0);
        auto data = std::make_unique<CSecretMimeData>();
        // The explicit length is needed because the first byte is zero, which would end a plain C
        // string.
        data->SetBytes("KestrelleData", std::string_view("\0\1\2\3", 4));
        data->SetUtf8Text("text");
        PutSecretOnClipboard(std::move(data), false);
        QCOMPARE(QApplication::clipboard()->mimeData()->data("KestrelleData"), QByteArray("\0\1\2\3", 4));
        EmptyClipboard();
        const QMimeData* now = QApplication::clipboard()->mimeData();
        QVERIFY(!now || now->formats().isEmpty());

        CopyUserNameToClipboard(SecretText("ours"));
        auto* theirs = new QMimeData;
        theirs->setText("another program's");
        // This same process sets the foreign content too, so asking Qt whether the application
        // owns the clipboard would not tell the two apart.
        QApplication::clipboard()->setMimeData(theirs);
        EmptyClipboard();
        QCOMPARE(ClipboardText(), QString("another program's"));
    }
};

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
