// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CHotKeyEdit: the field in which the user types a global hotkey. It keeps a
// virtual-key code and the modifier flags Shift 0x01, Ctrl 0x02, Alt 0x04
// (kHotKeyFlag* of the settings record), shows the combination in words
// ("Ctrl + Alt + P", "None" when empty) and has one 16-bit value: the key in
// the low byte, the flags in the high byte.
//
// Typing: a key pressed with Shift, Ctrl or Alt gives that combination; a
// key pressed alone takes the flags of SetPlainKeyFlags (none by default).
// Backspace or Delete pressed alone clears the field. A combination the
// system keeps (SystemKeptReason) is refused: the field keeps its value and
// says why through refused(). Modifier keys on their
// own only show what is held. Tab, Escape and Enter pressed alone keep their
// dialog meaning (next field, Cancel, OK), and a key held with the Super key
// is not taken: no stored combination can carry it.
#include <QLineEdit>
#include <QString>
#include <cstdint>

namespace kestrelle {

// A key and hotkey flags in words: "Ctrl + Shift + Alt + F5"; "None" for key 0.
QString HotKeyText(std::uint16_t key, std::uint16_t hotKeyFlags);

// Why the system keeps a combination for itself, so that a hotkey on it would
// never fire (Ctrl + Alt + F1 to F12 switch to a text console, Ctrl + Alt +
// Backspace stops the X server, Ctrl + Alt + Delete is the desktop's); empty
// for any other combination.
QString SystemKeptReason(std::uint16_t key, std::uint16_t hotKeyFlags);

class CHotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CHotKeyEdit(QWidget* parent = nullptr);

    // Key in the low byte, flags in the high byte; 0 when empty.
    std::uint16_t Value() const { return static_cast<std::uint16_t>(m_key | (m_flags << 8)); }
    void SetValue(std::uint16_t value);
    std::uint16_t Key() const { return m_key; }
    std::uint16_t Flags() const { return m_flags; }

    // The flags a key typed without any modifier gets (Ctrl + Alt on the
    // Settings page); 0 stores the plain key.
    void SetPlainKeyFlags(std::uint16_t hotKeyFlags) { m_plainKeyFlags = hotKeyFlags; }

signals:
    // After every change the user makes (typed or cleared).
    void valueChanged(std::uint16_t value);
    // A typed combination was refused, for this reason.
    void refused(const QString& reason);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the key press is the field's to take (false: the dialog's).
    static bool TakesKey(const QKeyEvent& event);
    void ShowValue();
    void ShowText(const QString& words);
    void ShowHeldModifiers(Qt::KeyboardModifiers modifiers);

    std::uint16_t m_key = 0;
    std::uint16_t m_flags = 0;
    std::uint16_t m_plainKeyFlags = 0;
    bool m_showingHeld = false;  // the text shows held modifiers, not the value
    const QString m_help;        // the tooltip's help lines
};

}  // namespace kestrelle
