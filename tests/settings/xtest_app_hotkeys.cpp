// The settings' three hotkeys on a real X server: registered on the main
// window with ids 0, 1 and 2, and moved when a stored word changes.
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "../TestTools.h"
#include "app/AppSettings.h"
#include "platform/AppContext.h"
#include "platform/HotKeys.h"

namespace {

QList<int> IdsAfterPressing(const QString& keys) {
    QSignalSpy spy(&kestrelle::platform::CHotKeyService::Instance(),
                   &kestrelle::platform::CHotKeyService::hotKeyPressed);
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) != 0) return {-1};
    if (spy.isEmpty()) spy.wait(500);
    QTest::qWait(50);
    QList<int> ids;
    for (const QList<QVariant>& args : spy) ids << args.at(0).toInt();
    return ids;
}

}  // namespace

class AppHotKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("HOME", home.path().toUtf8());
        KESTRELLE_REQUIRE_TOOL("xdotool");
        QVERIFY(kestrelle::platform::CHotKeyService::Instance().IsAvailable());
    }

    void defaultsThenChangedWord() {
        QWidget frame;
        kestrelle::platform::SetMainWindow(&frame);
        CAppSettings settings;
        QVERIFY(settings.RegisterHotKeys());
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{HOTKEY_COPY_PASSWORD});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+i")), QList<int>{HOTKEY_COPY_USER_NAME});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+w")), QList<int>{HOTKEY_SHOW_HIDE});

        // As after Preferences OK with Shift+Ctrl+Alt+F1 for show/hide.
        settings.m_wHotKeyShowHide = 0x0770;
        QVERIFY(settings.RegisterHotKeys());
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+w")), QList<int>{});
        QCOMPARE(IdsAfterPressing(QStringLiteral("shift+ctrl+alt+F1")), QList<int>{HOTKEY_SHOW_HIDE});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{HOTKEY_COPY_PASSWORD});

        QVERIFY(settings.UnregisterHotKeys());
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{});
        kestrelle::platform::SetMainWindow(nullptr);
    }
};

QTEST_MAIN(AppHotKeysTest)
#include "xtest_app_hotkeys.moc"
