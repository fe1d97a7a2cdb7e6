// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteLimitedEdit.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QToolTip>

namespace kestrelle::platform {

namespace {
// Its texts are marked QT_TRANSLATE_NOOP with this context, for lupdate.
QString Tr(const char* text) { return QCoreApplication::translate("CByteLimit", text); }

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// Keys that put their text into a box, as the boxes themselves decide: a
// printable text without Control or Meta held.
bool InsertsText(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// The line edit's own menu names its Paste by its text ("&Paste", with the
// shortcut after a tab when the desktop shows shortcuts); later toolkits
// also give it an object name.
bool IsPasteAction(const QAction* action) {
    if (action->objectName() == QLatin1String("edit-paste")) return true;
    return !action->isSeparator() &&
           action->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste");
}

bool IsEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}
}  // namespace

// Counted without making the UTF-8 form: a password box's text must not
// spread into unwiped copies as the user types.
qsizetype StoredByteCount(QStringView text, bool multiLine) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (multiLine && IsLineBreak(c)) {
            n += 2;
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;  // one break
        } else if (c < 0x80) {
            n += 1;
        } else if (c < 0x800) {
            n += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else {
            n += 3;
        }
    }
    return n;
}

// ---------------------------------------------------------------- limit

CByteLimit::CByteLimit(QWidget* box, bool multiLine) : m_box(box), m_multiLine(multiLine), m_note(new QLabel) {
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_note->hide();
}

CByteLimit::~CByteLimit() {
    // A placed note belongs to its page; one never placed is ours.
    if (m_note && !m_note->parent()) delete m_note.data();
}

QLabel* CByteLimit::Note() const { return m_note.data(); }

void CByteLimit::SetLimit(int maxBytes) { m_maxBytes = maxBytes; }

void CByteLimit::SetUntouched(const QString& shown, qsizetype storedBytes) {
    m_untouchedShown = shown;
    m_untouchedBytes = storedBytes;
    m_untouchedSecret = false;
}

void CByteLimit::SetUntouchedSecret(qsizetype storedBytes) {
    m_untouchedShown.clear();
    m_untouchedBytes = storedBytes;
    m_untouchedSecret = true;
}

qsizetype CByteLimit::Count(QStringView text, bool edited) const {
    if (m_untouchedBytes >= 0) {
        if (m_untouchedSecret ? !edited : text == m_untouchedShown) return m_untouchedBytes;
    }
    return StoredByteCount(text, m_multiLine);
}

bool CByteLimit::Admit(QStringView text, QStringView replaced, QStringView inserted, Insertion how) {
    if (m_maxBytes < 0 || inserted.isEmpty()) return true;
    // Once changed, the whole text is stored in its new form.
    const qsizetype after = StoredByteCount(text, m_multiLine) - StoredByteCount(replaced, m_multiLine) +
                            StoredByteCount(inserted, m_multiLine);
    if (after <= m_maxBytes) return true;
    const qsizetype bytes = StoredByteCount(inserted, m_multiLine);
    switch (how) {
    case Insertion::Typed:
        Show(Tr(QT_TRANSLATE_NOOP("CByteLimit", "Nothing more fits: this field holds at most %1 bytes."))
                 .arg(m_maxBytes),
             true);
        break;
    case Insertion::Pasted:
        Show(Tr(QT_TRANSLATE_NOOP("CByteLimit",
                                  "The pasted text (%1 bytes) does not fit: this field holds at most %2 bytes."))
                 .arg(bytes)
                 .arg(m_maxBytes),
             true);
        break;
    case Insertion::Dropped:
        Show(Tr(QT_TRANSLATE_NOOP("CByteLimit",
                                  "The dropped text (%1 bytes) does not fit: this field holds at most %2 bytes."))
                 .arg(bytes)
                 .arg(m_maxBytes),
             true);
        break;
    }
    return false;
}

void CByteLimit::Refresh(QStringView text, bool edited) {
    if (m_maxBytes <= 0) {
        Show(QString(), false);
        return;
    }
    const qsizetype count = Count(text, edited);
    // Close to the limit: from 80 % of it.
    if (count * 5 >= qsizetype(m_maxBytes) * 4)
        Show(Tr(QT_TRANSLATE_NOOP("CByteLimit", "%1 of %2 bytes")).arg(count).arg(m_maxBytes), false);
    else
        Show(QString(), false);
}

void CByteLimit::Show(const QString& text, bool refusal) {
    if (!m_note) return;
    if (!m_note->parent()) {
        // Not placed on a page: a tooltip at the box is the nearest place
        // for a refusal; the count is left out.
        if (refusal && m_box->isVisible())
            QToolTip::showText(m_box->mapToGlobal(QPoint(0, m_box->height())), text, m_box);
        return;
    }
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

// ---------------------------------------------------------------- one line

CByteLimitedLineEdit::CByteLimitedLineEdit(QWidget* parent) : QLineEdit(parent), m_limit(this, false) {
    connect(this, &QLineEdit::textChanged, this, [this] { m_limit.Refresh(text(), isModified()); });
}

bool CByteLimitedLineEdit::Admit(QStringView inserted, bool replacesSelection, CByteLimit::Insertion how) {
    const QString shown = text();  // shares the box's text, no copy
    const QStringView all(shown);
    const QStringView replaced =
        replacesSelection && hasSelectedText() ? all.mid(selectionStart(), selectionLength()) : QStringView();
    return m_limit.Admit(all, replaced, inserted, how);
}

void CByteLimitedLineEdit::PasteIfFits() {
    if (isReadOnly()) return;
    if (Admit(QGuiApplication::clipboard()->text(QClipboard::Clipboard), true, CByteLimit::Insertion::Pasted)) paste();
}

void CByteLimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::Paste)) {
            PasteIfFits();
            event->accept();
            return;
        }
        if (InsertsText(event) && !Admit(event->text(), true, CByteLimit::Insertion::Typed)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void CByteLimitedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !Admit(event->commitString(), true, CByteLimit::Insertion::Typed)) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void CByteLimitedLineEdit::dropEvent(QDropEvent* event) {
    // Moving text within the box leaves its size as it is.
    const bool within = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (!within && event->mimeData()->hasText() &&
        !Admit(event->mimeData()->text(), false, CByteLimit::Insertion::Dropped)) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void CByteLimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection of another window.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        !Admit(clipboard->text(QClipboard::Selection), false, CByteLimit::Insertion::Pasted)) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CByteLimitedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // The menu's Paste would go straight in: it is replaced by one that asks first.
    for (QAction* action : menu->actions()) {
        if (!IsPasteAction(action)) continue;
        auto* paste = new QAction(action->icon(), action->text(), menu);
        paste->setObjectName(QStringLiteral("edit-paste"));
        paste->setEnabled(action->isEnabled());
        connect(paste, &QAction::triggered, this, [this] { PasteIfFits(); });
        menu->insertAction(action, paste);
        menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---------------------------------------------------------------- multi-line

CByteLimitedTextEdit::CByteLimitedTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_limit(this, true) {
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { m_limit.Refresh(toPlainText(), document()->isModified()); });
}

bool CByteLimitedTextEdit::Admit(QStringView inserted, CByteLimit::Insertion how) {
    const QString shown = toPlainText();
    const QTextCursor cursor = textCursor();
    // Positions in the document are positions in its plain text.
    const QStringView replaced =
        QStringView(shown).mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    return m_limit.Admit(shown, replaced, inserted, how);
}

void CByteLimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && !event->matches(QKeySequence::Paste)) {
        const bool enter = IsEnter(event);
        if ((enter || InsertsText(event)) &&
            !Admit(enter ? QStringView(u"\n") : QStringView(event->text()), CByteLimit::Insertion::Typed)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CByteLimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !Admit(event->commitString(), CByteLimit::Insertion::Typed)) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void CByteLimitedTextEdit::dropEvent(QDropEvent* event) {
    // The box takes a moved text out before it puts it in again: nothing grows.
    const bool within = event->source() == viewport() || event->source() == this;
    m_movingWithin = within && event->dropAction() == Qt::MoveAction;
    m_dropping = true;
    QPlainTextEdit::dropEvent(event);
    m_movingWithin = false;
    m_dropping = false;
}

void CByteLimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!m_movingWithin && !isReadOnly() && source && source->hasText() &&
        !Admit(source->text(), m_dropping ? CByteLimit::Insertion::Dropped : CByteLimit::Insertion::Pasted))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// ---------------------------------------------------------------- lookup

CByteLimit* ByteLimitOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) control = combo->lineEdit();
    if (auto* line = qobject_cast<CByteLimitedLineEdit*>(control)) return &line->ByteLimit();
    if (auto* plain = qobject_cast<CByteLimitedTextEdit*>(control)) return &plain->ByteLimit();
    return nullptr;
}

QLabel* LimitNote(QWidget* box) {
    CByteLimit* limit = ByteLimitOf(box);
    return limit ? limit->Note() : nullptr;
}

}  // namespace kestrelle::platform
