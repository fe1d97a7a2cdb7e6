// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/HotKeyEdit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>
#include <QStyle>

#include "platform/VirtualKeys.h"
#include "store/SettingsRecord.h"

namespace kestrelle {

namespace {

constexpr Qt::KeyboardModifiers kHotKeyModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Its texts are marked QT_TRANSLATE_NOOP with this context, for lupdate.
QString Tr(const char* text) { return QCoreApplication::translate("CHotKeyEdit", text); }

std::uint16_t FlagsOf(Qt::KeyboardModifiers modifiers) {
    std::uint16_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= kHotKeyFlagShift;
    if (modifiers & Qt::ControlModifier) flags |= kHotKeyFlagControl;
    if (modifiers & Qt::AltModifier) flags |= kHotKeyFlagAlt;
    return flags;
}

QStringList ModifierWords(std::uint16_t flags) {
    QStringList words;
    if (flags & kHotKeyFlagControl) words << Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "Ctrl"));
    if (flags & kHotKeyFlagShift) words << Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "Shift"));
    if (flags & kHotKeyFlagAlt) words << Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "Alt"));
    return words;
}

QString KeyName(std::uint16_t key) {
    bool keypad = false;
    const int qtKey = platform::VirtualKeyToQtKey(static_cast<std::uint8_t>(key & 0xFF), &keypad);
    if (qtKey == 0) return QStringLiteral("0x") + QString::number(key & 0xFF, 16).rightJustified(2, u'0').toUpper();
    const QString name = QKeySequence(qtKey).toString(QKeySequence::PortableText);
    return keypad ? Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "Num")) + QLatin1Char(' ') + name : name;
}

// The modifier key a press or release is about, as a modifier flag.
Qt::KeyboardModifiers ModifierOfKey(int key) {
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

}  // namespace

QString HotKeyText(std::uint16_t key, std::uint16_t hotKeyFlags) {
    if (key == 0) return Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "None"));
    QStringList words = ModifierWords(hotKeyFlags);
    words << KeyName(key);
    return words.join(QStringLiteral(" + "));
}

QString SystemKeptReason(std::uint16_t key, std::uint16_t hotKeyFlags) {
    constexpr std::uint16_t kBackspace = 0x08, kDelete = 0x2E, kF1 = 0x70, kF12 = 0x7B;
    if (hotKeyFlags != (kHotKeyFlagControl | kHotKeyFlagAlt)) return {};
    QString what;
    if (key >= kF1 && key <= kF12)
        what = Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "it switches to a text console"));
    else if (key == kBackspace)
        what = Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "it stops the X server"));
    else if (key == kDelete)
        what = Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "the desktop answers it (log out, restart)"));
    else
        return {};
    return Tr(QT_TRANSLATE_NOOP("CHotKeyEdit", "%1 is kept by the system: %2. Choose another combination."))
        .arg(HotKeyText(key, hotKeyFlags), what);
}

CHotKeyEdit::CHotKeyEdit(QWidget* parent)
    : QLineEdit(parent),
      m_help(Tr(QT_TRANSLATE_NOOP("CHotKeyEdit",
                                  "Press the keys of the hotkey. A key pressed alone gets Ctrl + Alt.\n"
                                  "Backspace or Delete pressed alone clears the hotkey."))) {
    // The field only shows the combination; keys never edit its text.
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    ShowValue();
}

void CHotKeyEdit::SetValue(std::uint16_t value) {
    m_key = value & 0xFF;
    m_flags = value >> 8;
    ShowValue();
}

bool CHotKeyEdit::TakesKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & Qt::MetaModifier) return false;
    const int key = event.key();
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return false;
    if (!(modifiers & kHotKeyModifiers) && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter))
        return false;
    return true;
}

bool CHotKeyEdit::event(QEvent* event) {
    // Keys the field takes must not trigger mnemonics, the sheet's page keys
    // or the program's shortcuts first: Alt+O is a hotkey here, not "&Open".
    if (event->type() == QEvent::ShortcutOverride && TakesKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CHotKeyEdit::keyPressEvent(QKeyEvent* event) {
    if (!TakesKey(*event)) {
        event->ignore();  // to the dialog: Escape cancels, Enter confirms
        return;
    }
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (ModifierOfKey(key) != Qt::NoModifier) {
        ShowHeldModifiers(modifiers | ModifierOfKey(key));
        return;
    }
    const std::uint8_t virtualKey = platform::QtKeyToVirtualKey(key, (modifiers & Qt::KeypadModifier) != 0);
    if (virtualKey == 0) return;  // AltGr, Caps Lock, keys without a code
    std::uint16_t flags = FlagsOf(modifiers);
    if (flags == 0 && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        m_key = 0;
        m_flags = 0;
    } else {
        if (flags == 0) flags = m_plainKeyFlags;
        const QString kept = SystemKeptReason(virtualKey, flags);
        if (!kept.isEmpty()) {
            ShowValue();
            emit refused(kept);
            return;
        }
        m_key = virtualKey;
        m_flags = flags;
    }
    ShowValue();
    emit valueChanged(Value());
}

void CHotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
    // Letting go of a modifier before any key was typed: show what is still
    // held. After a key, the combination stays as typed.
    const Qt::KeyboardModifiers released = ModifierOfKey(event->key());
    if (released != Qt::NoModifier && m_showingHeld) ShowHeldModifiers(event->modifiers() & ~released);
    event->accept();
}

void CHotKeyEdit::focusOutEvent(QFocusEvent* event) {
    ShowValue();
    QLineEdit::focusOutEvent(event);
}

void CHotKeyEdit::ShowValue() {
    m_showingHeld = false;
    const QString words = HotKeyText(m_key, m_flags);
    ShowText(words);
    setToolTip(words + QStringLiteral("\n\n") + m_help);
}

void CHotKeyEdit::ShowText(const QString& words) {
    // The page's fields are narrow: a long combination drops its spaces
    // rather than hide its key ("Ctrl+Shift+Alt+F12"); the tooltip has it all.
    // The text area: inside the frame and the edit's own margin of 2 pixels.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int room = contentsRect().width() - textMargins().left() - textMargins().right() - 2 * (frame + 2) - 1;
    const QFontMetrics metrics = fontMetrics();
    QString shown = words;
    if (metrics.horizontalAdvance(shown) > room) shown.remove(QLatin1Char(' '));
    // Still too long: the key at the end is what must show.
    if (metrics.horizontalAdvance(shown) > room) shown = metrics.elidedText(shown, Qt::ElideLeft, room);
    setText(shown);
    setCursorPosition(0);
}

void CHotKeyEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    if (!m_showingHeld) ShowText(HotKeyText(m_key, m_flags));
}

void CHotKeyEdit::ShowHeldModifiers(Qt::KeyboardModifiers modifiers) {
    const std::uint16_t flags = FlagsOf(modifiers);
    if (flags == 0 || (modifiers & Qt::MetaModifier)) {
        ShowValue();
        return;
    }
    m_showingHeld = true;
    ShowText(ModifierWords(flags).join(QStringLiteral(" + ")) + QStringLiteral(" + "));
}

}  // namespace kestrelle
