// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text boxes that hold at most so many stored bytes and say so beside
// themselves. Nothing is ever cut: an insertion that does not fit (typed,
// pasted, dropped, middle-clicked or from an input method) is refused whole,
// the box unchanged, and the box's note tells why. Near the limit (from 80 %)
// the note shows the count, "581 of 598 bytes". Undo inside the box works as
// ever: a refusal leaves the box's history alone.
//
// Counts are of the stored form: UTF-8, and in a multi-line box every line
// break as the CR LF it is stored as. A text put in by LoadText (see
// PropertySheet.h, which also sets the limit) counts its stored bytes while
// the box still shows it unchanged.
//
// The note is a label the page places under the box (LimitNote()); a box
// whose note was never placed tells a refusal in a tooltip at the box instead.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class QLabel;

namespace kestrelle::platform {

// The stored size of text.
qsizetype StoredByteCount(QStringView text, bool multiLine);

// What both boxes share: the limit, the stored size of the untouched text,
// and the note.
class CByteLimit {
public:
    enum class Insertion { Typed, Pasted, Dropped };

    CByteLimit(QWidget* box, bool multiLine);
    ~CByteLimit();
    CByteLimit(const CByteLimit&) = delete;
    CByteLimit& operator=(const CByteLimit&) = delete;

    // Negative: no limit (nothing is counted or refused).
    void SetLimit(int maxBytes);
    int Limit() const { return m_maxBytes; }
    // The text as it was put in and its stored size: while the box shows
    // exactly that, the stored size is what counts.
    void SetUntouched(const QString& shown, qsizetype storedBytes);
    // The same for a secret, of which no copy is kept: the stored size counts
    // until the box reports an edit.
    void SetUntouchedSecret(qsizetype storedBytes);

    // The stored size of text as the box holds it (edited: the box's own
    // modified flag).
    qsizetype Count(QStringView text, bool edited) const;
    // Whether replacing replaced (a part of text) by inserted fits; when not,
    // the note says so.
    bool Admit(QStringView text, QStringView replaced, QStringView inserted, Insertion how);
    // After every change: the count, or nothing far from the limit.
    void Refresh(QStringView text, bool edited);

    QLabel* Note() const;

private:
    void Show(const QString& text, bool refusal);

    QWidget* m_box;
    bool m_multiLine;
    int m_maxBytes = -1;
    QString m_untouchedShown;  // not for secrets
    qsizetype m_untouchedBytes = -1;
    bool m_untouchedSecret = false;
    QPointer<QLabel> m_note;
};

class CByteLimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CByteLimitedLineEdit(QWidget* parent = nullptr);
    CByteLimit& ByteLimit() { return m_limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool Admit(QStringView inserted, bool replacesSelection, CByteLimit::Insertion how);
    void PasteIfFits();

    CByteLimit m_limit;
};

class CByteLimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CByteLimitedTextEdit(QWidget* parent = nullptr);
    CByteLimit& ByteLimit() { return m_limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Paste, drop and the middle button all insert through here.
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool Admit(QStringView inserted, CByteLimit::Insertion how);

    CByteLimit m_limit;
    bool m_movingWithin = false;
    bool m_dropping = false;
};

// The limit of a byte-limited box (of either kind, or a combo box's line
// edit), or null for any other control.
CByteLimit* ByteLimitOf(QWidget* control);
// The note to place under box (null for a box without one).
QLabel* LimitNote(QWidget* box);

}  // namespace kestrelle::platform
