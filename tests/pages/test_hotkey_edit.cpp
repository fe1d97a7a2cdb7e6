// SPDX-License-Identifier: GPL-3.0-or-later
// The hotkey field: keys typed into it as the key code and Shift/Ctrl/Alt
// flags it yields, the words it shows, clearing, keys it leaves to the
// dialog, and the stored word its value gives.
#include <QtTest>

#include <QShortcut>
#include <QVBoxLayout>

#include "pages/HotKeyEdit.h"
#include "store/SettingsRecord.h"

using kestrelle::CHotKeyEdit;
using kestrelle::HotKeyText;

// Drives the hotkey field with simulated key events and checks the words it shows, the value it
// holds and the signals it sends. Three checks are tables: a _data slot lists rows, and the slot
// of the same name runs once per row with a fresh field or call. A value packs the key code in the
// low byte and the flags in the high byte, so Ctrl + Alt + P is 0x0650: flags 6, key 0x50. The
// flags are Shift 1, Ctrl 2 and Alt 4; the stored word swaps Shift and Alt, which turns 0x0650
// into 0x0350.
class TestHotKeyEdit : public QObject {
    Q_OBJECT
private slots:
    void typedKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("before");  // the field's value before the key
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");  // EncodeHotKey of the value; -1: refused

        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        // The key comes without a modifier, so the plain-key flags set in typedKeys() are added:
        // flags 6 over key 0x47 give 0x0647. In the stored word Alt counts 1 and Ctrl 2, hence
        // 0x0347.
        QTest::newRow("G alone gets Ctrl+Alt") << int(Qt::Key_G) << none << 0 << 0x0647 << "Ctrl + Alt + G" << 0x0347;
        // A held Shift is enough to make a combination, so Ctrl + Alt is not added. Shift moves
        // from flag 1 in the value to 4 in the stored word: 0x0141 becomes 0x0441.
        QTest::newRow("Shift+A") << int(Qt::Key_A) << shift << 0 << 0x0141 << "Shift + A" << 0x0441;
        QTest::newRow("Ctrl+Alt+P") << int(Qt::Key_P) << (ctrl | alt) << 0 << 0x0650 << "Ctrl + Alt + P" << 0x0350;
        QTest::newRow("Shift+Ctrl+Alt+F1")
            << int(Qt::Key_F1) << (shift | ctrl | alt) << 0 << 0x0770 << "Ctrl + Shift + Alt + F1" << 0x0770;
        // Qt reports the shifted symbol; the key is still the "1" key.
        QTest::newRow("Shift+1 as typed") << int(Qt::Key_Exclam) << shift << 0 << 0x0131 << "Shift + 1" << 0x0431;
        // The keypad modifier is not Shift, Ctrl or Alt, so the key counts as plain and gets Ctrl
        // + Alt. Its code is 0x65, not the 0x35 of the 5 in the digit row.
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0 << 0x0665 << "Ctrl + Alt + Num 5"
                                  << 0x0365;
        QTest::newRow("Ctrl+Shift+Alt+Delete is a combination")
            << int(Qt::Key_Delete) << (ctrl | shift | alt) << 0 << 0x072E << "Ctrl + Shift + Alt + Del" << 0x072E;
        QTest::newRow("Backspace alone clears") << int(Qt::Key_Backspace) << none << 0x0650 << 0 << "None" << -1;
        QTest::newRow("Delete alone clears") << int(Qt::Key_Delete) << none << 0x0650 << 0 << "None" << -1;
        // A held modifier changes the words but not the value: the text is the unfinished "Ctrl +
        // " while 0x0650 stays and still encodes as 0x0350.
        QTest::newRow("Ctrl alone is ignored")
            << int(Qt::Key_Control) << ctrl << 0x0650 << 0x0650 << "Ctrl + " << 0x0350;
        QTest::newRow("Shift alone is ignored") << int(Qt::Key_Shift) << shift << 0 << 0 << "Shift + " << -1;
        QTest::newRow("Escape alone is the dialog's")
            << int(Qt::Key_Escape) << none << 0x0650 << 0x0650 << "Ctrl + Alt + P" << 0x0350;
        QTest::newRow("Enter alone is the dialog's") << int(Qt::Key_Return) << none << 0 << 0 << "None" << -1;
        QTest::newRow("Super+K is not taken")
            << int(Qt::Key_K) << int(Qt::MetaModifier) << 0x0650 << 0x0650 << "Ctrl + Alt + P" << 0x0350;
        QTest::newRow("Ctrl+Alt+Escape is a combination")
            << int(Qt::Key_Escape) << (ctrl | alt) << 0 << 0x061B << "Ctrl + Alt + Esc" << 0x031B;
    }
    void typedKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, before);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QFETCH(int, stored);

        CHotKeyEdit edit;
        edit.SetPlainKeyFlags(kestrelle::kHotKeyFlagControl | kestrelle::kHotKeyFlagAlt);
        edit.SetValue(static_cast<std::uint16_t>(before));
        QSignalSpy changed(&edit, &CHotKeyEdit::valueChanged);
        QTest::keyPress(&edit, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(edit.Value()), value);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(int(edit.Key()), value & 0xFF);
        QCOMPARE(int(edit.Flags()), value >> 8);
        // The conditional binds looser than ||, so the whole chain picks 1 or 0: one signal for a
        // changed value or a clearing key, none for a lone modifier or a key left to the dialog.
        QCOMPARE(changed.size(), value != before || key == Qt::Key_Backspace || key == Qt::Key_Delete ? 1 : 0);

        // A marker that no row expects as a result: when EncodeHotKey() refuses, it must return
        // false and leave the word alone, so 0xBEEF has to survive.
        std::uint16_t word = 0xBEEF;
        QCOMPARE(EncodeHotKey(edit.Key(), edit.Flags(), word), stored >= 0);
        QCOMPARE(int(word), stored >= 0 ? stored : 0xBEEF);
    }

    // Combinations the system keeps never reach the field: it keeps its
    // value and says why; the same keys with Shift as well are free.
    void systemCombinationsAreRefused_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("reason");  // empty: taken
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        const QString console = "it switches to a text console";
        // The plain-key flags are added before the system check, so F5 typed alone is judged, and
        // named, as Ctrl + Alt + F5. The " ... " parts the combination from its reason and is
        // split again in the test.
        QTest::newRow("F5 alone, so Ctrl+Alt+F5") << int(Qt::Key_F5) << none << "Ctrl + Alt + F5 ... " + console;
        QTest::newRow("Ctrl+Alt+F1") << int(Qt::Key_F1) << ctrlAlt << "Ctrl + Alt + F1 ... " + console;
        QTest::newRow("Ctrl+Alt+F12") << int(Qt::Key_F12) << ctrlAlt << "Ctrl + Alt + F12 ... " + console;
        QTest::newRow("Ctrl+Alt+Backspace")
            << int(Qt::Key_Backspace) << ctrlAlt << "Ctrl + Alt + Backspace ... it stops the X server";
        QTest::newRow("Ctrl+Alt+Delete") << int(Qt::Key_Delete) << ctrlAlt
                                         << "Ctrl + Alt + Del ... the desktop answers it (log out, restart)";
        QTest::newRow("Ctrl+Alt+F13") << int(Qt::Key_F13) << ctrlAlt << "";
        QTest::newRow("Shift+Ctrl+Alt+F5") << int(Qt::Key_F5) << (ctrlAlt | shift) << "";
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << shift << "";
    }
    void systemCombinationsAreRefused() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, reason);
        CHotKeyEdit edit;
        edit.SetPlainKeyFlags(kestrelle::kHotKeyFlagControl | kestrelle::kHotKeyFlagAlt);
        edit.SetValue(0x0650);
        QSignalSpy refused(&edit, &CHotKeyEdit::refused);
        QSignalSpy changed(&edit, &CHotKeyEdit::valueChanged);
        QTest::keyPress(&edit, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        // An empty reason marks a free combination: the value must change once, and
        // SystemKeptReason() must agree with the field about the key and flags it took.
        if (reason.isEmpty()) {
            QCOMPARE(refused.size(), 0);
            QCOMPARE(changed.size(), 1);
            QVERIFY(edit.Value() != 0x0650);
            QVERIFY(kestrelle::SystemKeptReason(edit.Key(), edit.Flags()).isEmpty());
            return;
        }
        QCOMPARE(int(edit.Value()), 0x0650);
        QCOMPARE(edit.text(), QString("Ctrl + Alt + P"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(refused.size(), 1);
        const QString said = refused.at(0).at(0).toString();
        const QStringList parts = reason.split(" ... ");
        QCOMPARE(said, parts[0] + " is kept by the system: " + parts[1] + ". Choose another combination.");
    }

    // Without the page's rule a plain key stays plain (and is refused when
    // stored); releasing held modifiers shows the value again.
    void plainKeyWithoutRuleAndHeldModifiers() {
        // SetPlainKeyFlags() is not called on this field, so F5 keeps flags 0 and its value is the
        // bare key code 0x74.
        CHotKeyEdit edit;
        QCOMPARE(edit.text(), QString("None"));
        QTest::keyClick(&edit, Qt::Key_F5);
        QCOMPARE(int(edit.Value()), 0x0074);
        QCOMPARE(edit.text(), QString("F5"));

        // As the window system reports them: a release still carries the
        // modifier being let go.
        const auto send = [&edit](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
            QKeyEvent event(type, key, modifiers);
            QApplication::sendEvent(&edit, &event);
        };
        edit.SetValue(0x0650);
        // A press carries the modifiers held before it, so Ctrl arrives with none and Alt with
        // Ctrl; the field must add the pressed key itself to show both. On release it must take
        // that key away again, or "Ctrl + Alt + " would still stand after Alt is let go.
        send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("Ctrl + Alt + "));
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(edit.text(), QString("Ctrl + "));
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(edit.text(), QString("Ctrl + Alt + P"));
        QCOMPARE(int(edit.Value()), 0x0650);

        // A combination typed stays while its modifiers are let go.
        QTest::keyPress(&edit, Qt::Key_Shift, Qt::ShiftModifier);
        // Once the combination is complete, letting go of Shift must show the new value, not bring
        // back the 0x0650 set earlier.
        QTest::keyPress(&edit, Qt::Key_Z, Qt::ShiftModifier);
        QTest::keyRelease(&edit, Qt::Key_Z, Qt::ShiftModifier);
        QTest::keyRelease(&edit, Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(edit.text(), QString("Shift + Z"));
        QVERIFY(edit.toolTip().contains("Backspace or Delete"));
    }

    // Tab still moves on; a key the field takes does not fire a shortcut or
    // mnemonic of its window first.
    void tabMovesFocusAndShortcutsWait() {
        QWidget window;
        auto* first = new CHotKeyEdit(&window);
        auto* second = new CHotKeyEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        int fired = 0;
        // The shortcut and the field both want Alt + O. Qt first offers the key to the focused
        // widget as a shortcut override, and a field that accepts it keeps the shortcut from
        // firing, which the counter shows.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_O), &window);
        connect(shortcut, &QShortcut::activated, this, [&fired] { ++fired; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);

        QTest::keyClick(first, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(fired, 0);
        QCOMPARE(first->text(), QString("Alt + O"));

        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        // Shift + Tab arrives as Key_Backtab with Shift held. Neither it nor Tab may be taken as a
        // hotkey, so the first field keeps Alt + O and the second stays at 0.
        QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->text(), QString("Alt + O"));
        QCOMPARE(int(second->Value()), 0);

        // Elsewhere the shortcut works: the test above can fail.
        QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(fired, 1);
    }

    void wordsOfKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("words");
        // Key 0 means no hotkey whatever the flags say: flags 6 without a key give "None", not
        // "Ctrl + Alt + ".
        QTest::newRow("none") << 0 << 6 << "None";
        QTest::newRow("page up") << 0x21 << 6 << "Ctrl + Alt + PgUp";
        QTest::newRow("space") << 0x20 << 1 << "Shift + Space";
        QTest::newRow("comma") << 0xBC << 2 << "Ctrl + ,";
        QTest::newRow("F24") << 0x87 << 4 << "Alt + F24";
        QTest::newRow("no Qt key") << 0xFF << 6 << "Ctrl + Alt + 0xFF";
    }
    void wordsOfKeys() {
        QFETCH(int, key);
        QFETCH(int, flags);
        QFETCH(QString, words);
        QCOMPARE(HotKeyText(static_cast<std::uint16_t>(key), static_cast<std::uint16_t>(flags)), words);
    }
};

// Supplies main() with the application object that widgets need. The .moc include must follow
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestHotKeyEdit)
#include "test_hotkey_edit.moc"
