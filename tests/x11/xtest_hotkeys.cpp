// SPDX-License-Identifier: GPL-3.0-or-later
// Global hotkeys on a real X server: keys pressed with xdotool reach the
// service's signal with their id, also with Num Lock or Caps Lock on, and a
// combination another client holds is skipped without harming the others.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "../TestTools.h"
#include "OtherXClient.h"
#include "platform/HotKeys.h"

namespace {

constexpr std::uint8_t kAlt = 0x01, kCtrl = 0x02, kShift = 0x04;
constexpr std::uint16_t kXCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// Shift+Ctrl+Alt+F12, which no case uses, ends each list of reported ids.
constexpr int kMarkerId = 9;
constexpr std::uint8_t kMarkerKey = 0x7B;

using OtherClient = x11_tests::OtherXClient;

bool Press(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

}  // namespace

class HotKeysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<kestrelle::platform::CHotKeyService> service;
    std::unique_ptr<OtherClient> other;

    // Presses keys and returns the ids the service reported for them. A
    // marker combination pressed after them closes the list: the server
    // delivers key events in order, so once the marker's id is in, so is
    // anything the keys caused, and an empty list needs no waiting it out.
    QList<int> IdsAfterPressing(const QString& keys) {
        if (!service->Register(kMarkerId, kShift | kCtrl | kAlt, kMarkerKey)) return {-2};
        QSignalSpy spy(service.get(), &kestrelle::platform::CHotKeyService::hotKeyPressed);
        const bool pressed = Press(keys) && Press(QStringLiteral("shift+ctrl+alt+F12"));
        const bool marked =
            pressed && QTest::qWaitFor([&] { return !spy.isEmpty() && spy.last().at(0).toInt() == kMarkerId; });
        service->Unregister(kMarkerId);
        if (!marked) return {-1};
        QList<int> ids;
        for (const QList<QVariant>& args : spy) ids << args.at(0).toInt();
        ids.removeLast();
        return ids;
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE_TOOL("xdotool");
        QVERIFY(kestrelle::platform::CHotKeyService().IsAvailable());
        other = std::make_unique<OtherClient>();
        QVERIFY(other->Ok());
    }

    void init() { service = std::make_unique<kestrelle::platform::CHotKeyService>(); }

    void cleanup() {
        service.reset();
        // Leave the locks off for the next case, whatever happened.
        const std::uint16_t state = other->ModifierState();
        if (state & XCB_MOD_MASK_2) Press(QStringLiteral("Num_Lock"));
        if (state & XCB_MOD_MASK_LOCK) Press(QStringLiteral("Caps_Lock"));
    }

    void pressedHotKeyReachesItsId_data() {
        QTest::addColumn<QString>("locks");
        QTest::addColumn<std::uint16_t>("lockMask");
        QTest::newRow("no locks") << QString() << std::uint16_t(0);
        QTest::newRow("Num Lock on") << QStringLiteral("Num_Lock") << std::uint16_t(XCB_MOD_MASK_2);
        QTest::newRow("Caps Lock on") << QStringLiteral("Caps_Lock") << std::uint16_t(XCB_MOD_MASK_LOCK);
        QTest::newRow("both on") << QStringLiteral("Num_Lock Caps_Lock")
                                 << std::uint16_t(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK);
    }
    void pressedHotKeyReachesItsId() {
        QFETCH(QString, locks);
        QFETCH(std::uint16_t, lockMask);
        QVERIFY(service->Register(0, kCtrl | kAlt, 'P'));
        QVERIFY(service->Register(1, kCtrl | kAlt, 'I'));
        QVERIFY(service->Register(2, kShift | kCtrl | kAlt, 0x70));  // F1
        for (const QString& lock : locks.split(' ', Qt::SkipEmptyParts)) QVERIFY(Press(lock));
        QCOMPARE(other->ModifierState() & (XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK), lockMask);

        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{0});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+i")), QList<int>{1});
        QCOMPARE(IdsAfterPressing(QStringLiteral("shift+ctrl+alt+F1")), QList<int>{2});
        // Other modifiers, or none, are other combinations.
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+shift+alt+p")), QList<int>{});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+F1")), QList<int>{});
    }

    void combinationHeldElsewhereIsSkipped() {
        QVERIFY(other->Grab(XK_i, kXCtrlAlt));
        QVERIFY(service->Register(0, kCtrl | kAlt, 'P'));
        QVERIFY(!service->Register(1, kCtrl | kAlt, 'I'));
        QVERIFY(service->Register(2, kCtrl | kAlt, 'W'));
        QVERIFY(!service->IsRegistered(1));

        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{0});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+i")), QList<int>{});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+w")), QList<int>{2});
        other->Ungrab(XK_i, kXCtrlAlt);
    }

    void partlyHeldCombinationIsGivenBackWhole() {
        // The other client holds only the Num Lock form; the service must not
        // keep the forms it got before it was refused.
        const std::uint16_t withNumLock = kXCtrlAlt | XCB_MOD_MASK_2;
        QVERIFY(other->Grab(XK_u, withNumLock));
        QVERIFY(!service->Register(0, kCtrl | kAlt, 'U'));
        QVERIFY(other->Grab(XK_u, kXCtrlAlt));
        QVERIFY(other->Grab(XK_u, kXCtrlAlt | XCB_MOD_MASK_LOCK));
        other->Ungrab(XK_u, withNumLock);
        other->Ungrab(XK_u, kXCtrlAlt);
        other->Ungrab(XK_u, kXCtrlAlt | XCB_MOD_MASK_LOCK);
    }

    void unregisterReleasesEveryForm() {
        QVERIFY(service->Register(0, kCtrl | kAlt, 'P'));
        service->Unregister(0);
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{});
        for (int lock : {0, int(XCB_MOD_MASK_LOCK), int(XCB_MOD_MASK_2), int(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)}) {
            const auto mods = static_cast<std::uint16_t>(kXCtrlAlt | lock);
            QVERIFY2(other->Grab(XK_p, mods), qPrintable(QString::number(lock)));
            other->Ungrab(XK_p, mods);
        }
    }

    void destroyedServiceLeavesNoGrab() {
        QVERIFY(service->Register(2, kCtrl | kAlt, 'W'));
        service.reset();
        // Its connection's end reaches the server on its own socket.
        QTRY_VERIFY(other->Grab(XK_w, kXCtrlAlt));
        other->Ungrab(XK_w, kXCtrlAlt);
    }

    void reRegisteringMovesTheHotKey() {
        QVERIFY(service->Register(0, kCtrl | kAlt, 'P'));
        QVERIFY(service->Register(0, kCtrl | kAlt, 'O'));
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{});
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+o")), QList<int>{0});
    }

    void refusedRegistrations() {
        QVERIFY(service->Register(0, kCtrl | kAlt, 'P'));
        // The same combination for a second id, a bare key, no key, and a code
        // with no key symbol are all refused.
        QVERIFY(!service->Register(1, kCtrl | kAlt, 'P'));
        QVERIFY(!service->Register(1, 0, 'P'));
        QVERIFY(!service->Register(1, kCtrl, 0));
        QVERIFY(!service->Register(1, kCtrl, 0xFF));
        QVERIFY(!service->IsRegistered(1));
        QCOMPARE(IdsAfterPressing(QStringLiteral("ctrl+alt+p")), QList<int>{0});
    }
};

QTEST_MAIN(HotKeysTest)
#include "xtest_hotkeys.moc"
