// SPDX-License-Identifier: GPL-3.0-or-later
// The settings' three hotkeys on a real X server: registered on the main
// window with ids 0, 1 and 2, and moved when a stored word changes.
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "../TestTools.h"
#include "app/AppSettings.h"
#include "platform/HotKeys.h"

namespace {

bool Press(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// The ids reported for the keys. Shift+Ctrl+Alt+F12, pressed after them
// under an id of its own, closes the list: the server delivers key events
// in order, so once it is in, so is anything the keys caused.
QList<int> IdsAfterPressing(kestrelle::platform::CHotKeyService& hotKeys, const QString& keys) {
    constexpr int kMarkerId = 9;
    constexpr std::uint8_t kShiftCtrlAlt = 0x07, kF12 = 0x7B;
    if (!hotKeys.Register(kMarkerId, kShiftCtrlAlt, kF12)) return {-2};
    QSignalSpy spy(&hotKeys, &kestrelle::platform::CHotKeyService::hotKeyPressed);
    const bool pressed = Press(keys) && Press(QStringLiteral("shift+ctrl+alt+F12"));
    const bool marked =
        pressed && QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().at(0).toInt() == kMarkerId; });
    hotKeys.Unregister(kMarkerId);
    if (!marked) return {-1};
    QList<int> ids;
    for (const QList<QVariant>& args : spy) ids << args.at(0).toInt();
    ids.removeLast();
    return ids;
}

}  // namespace

class AppHotKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;

private slots:
    // The environment is set before the first CAppSettings exists, so the test starts from default
    // hotkeys and leaves the developer's own settings alone.
    void initTestCase() {
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("HOME", home.path().toUtf8());
        KESTRELLE_REQUIRE_TOOL("xdotool");
    }

    void defaultsThenChangedWord() {
        kestrelle::platform::CHotKeyService hotKeys;  // the main window's
        QVERIFY(hotKeys.IsAvailable());
        // The lambda hides the function of the same name, so the leading :: is needed to reach it.
        const auto IdsAfterPressing = [&hotKeys](const QString& keys) { return ::IdsAfterPressing(hotKeys, keys); };
        CAppSettings settings;
        QVERIFY(settings.RegisterHotKeys(&hotKeys));
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{HOTKEY_COPY_PASSWORD});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+i")), QList<int>{HOTKEY_COPY_USER_NAME});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+w")), QList<int>{HOTKEY_SHOW_HIDE});

        // As after Preferences OK with Shift+Ctrl+Alt+F1 for show/hide.
        settings.m_wHotKeyShowHide = 0x0770;
        // Registering again without unregistering must release the old combination: Ctrl+Alt+W
        // goes quiet while the unchanged Ctrl+Alt+P still works. In 0x0770 the high byte 7 is
        // Shift 1 + Ctrl 2 + Alt 4, the low byte 0x70 is F1.
        QVERIFY(settings.RegisterHotKeys(&hotKeys));
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+w")), QList<int>{});
        QCOMPARE(IdsAfterPressing(QStringLiteral("shift+ctrl+alt+F1")), QList<int>{HOTKEY_SHOW_HIDE});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{HOTKEY_COPY_PASSWORD});

        QVERIFY(settings.UnregisterHotKeys(&hotKeys));
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{});
    }
};

QTEST_MAIN(AppHotKeysTest)
#include "xtest_app_hotkeys.moc"
