// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building blocks of the pages' forms. A page lays its controls out from top
// to bottom; every input control gets its label as buddy, which makes the
// label's text the control's accessible name. Text boxes are byte-limited
// (ByteLimitedEdit.h): their note goes right under them.
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/ByteLimitedEdit.h"

class QPushButton;

namespace kestrelle::pages {

// Plain text (a "&" marks the buddy's mnemonic), wrapped at the page's width.
QLabel* TextLabel(const QString& text, QWidget* buddy = nullptr);
// The text as a link to target, in the palette's link colour: a click, or
// Enter once Tab has reached it, opens target through the platform's
// opener (platform/Dialogs.h).
QLabel* LinkLabel(const QString& text, const QString& target);
// For a label's setFont(): a font that sets only the size (in points; 0
// keeps it) and the weight, so that the face and the rest still come from
// the dialog the label is in, and follow it.
QFont EmphasisFont(double points, QFont::Weight weight);
// The text with a zero-width break between the characters of every word too
// long for a line, so that a wrapped label breaks it instead of growing past
// the screen (a label wraps at spaces only). Shorter words stay whole.
QString BreakableText(const QString& text);
// A byte-limited line edit (LoadText sets its limit).
QLineEdit* NewLineEdit(QLineEdit::EchoMode echo = QLineEdit::Normal);
// Enter on a focused button presses that button, as everywhere on the
// desktop; the sheet's OK answers Enter anywhere else.
QPushButton* NewButton(const QString& text);
// The page's column of controls, at least as wide as a page always was.
QVBoxLayout* PageColumn(QWidget* window);

// The note of a byte-limited box under it (nothing for other controls).
void AddLimitNote(QBoxLayout* layout, QWidget* box);

// The label, then its control below it, then the control's note.
template <typename T>
T* AddLabelled(QBoxLayout* layout, const QString& text, T* control) {
    layout->addWidget(TextLabel(text, control));
    layout->addWidget(control);
    AddLimitNote(layout, control);
    return control;
}

}  // namespace kestrelle::pages
