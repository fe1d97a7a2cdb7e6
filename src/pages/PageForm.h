#pragma once
// Building blocks of the pages' forms. A page lays its controls out from top
// to bottom; every input control gets its label as buddy, which makes the
// label's text the control's accessible name.
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

class QPushButton;

namespace kestrelle::pages {

// Plain text (a "&" marks the buddy's mnemonic), wrapped at the page's width.
QLabel* TextLabel(const QString& text, QWidget* buddy = nullptr);
QLineEdit* NewLineEdit(QLineEdit::EchoMode echo = QLineEdit::Normal);
// Enter on a focused button presses that button, as everywhere on the
// desktop; the sheet's OK answers Enter anywhere else.
QPushButton* NewButton(const QString& text);
// The page's column of controls, at least as wide as a page always was.
QVBoxLayout* PageColumn(QWidget* window);

// The label, then its control below it.
template <typename T>
T* AddLabelled(QBoxLayout* layout, const QString& text, T* control) {
    layout->addWidget(TextLabel(text, control));
    layout->addWidget(control);
    return control;
}

}  // namespace kestrelle::pages
