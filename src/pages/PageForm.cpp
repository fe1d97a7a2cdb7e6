#include "pages/PageForm.h"

#include <QPushButton>

namespace kestrelle::pages {

namespace {
// About 53 average characters: the width every page had before it followed its texts.
constexpr int kMinimumPageChars = 53;
}  // namespace

QLabel* TextLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QLineEdit* NewLineEdit(QLineEdit::EchoMode echo) {
    auto* edit = new platform::CByteLimitedLineEdit;
    edit->setEchoMode(echo);
    edit->setTextMargins(1, 0, 1, 0);
    return edit;
}

void AddLimitNote(QBoxLayout* layout, QWidget* box) {
    if (QLabel* note = platform::LimitNote(box)) layout->addWidget(note);
}

QPushButton* NewButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(true);
    return button;
}

QVBoxLayout* PageColumn(QWidget* window) {
    window->setMinimumWidth(window->fontMetrics().averageCharWidth() * kMinimumPageChars);
    return new QVBoxLayout(window);
}

}  // namespace kestrelle::pages
