// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/PageForm.h"

#include <QPushButton>
#include <QTextBoundaryFinder>

namespace kestrelle::pages {

namespace {
// About 53 average characters: the width every page had before it followed its texts.
constexpr int kMinimumPageChars = 53;
// Longer than this, a word may not fit a page's line.
constexpr qsizetype kLongWordChars = 24;
constexpr QChar kZeroWidthSpace(0x200B);

void AppendBreakable(QString& out, QStringView word) {
    if (word.size() <= kLongWordChars) {
        out += word;
        return;
    }
    // Between whole characters only: never inside a pair or before a combining mark.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word.data(), static_cast<int>(word.size()));
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        if (start > 0) out += kZeroWidthSpace;
        out += word.mid(start, end - start);
        start = end;
    }
}
}  // namespace

QString BreakableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace()) continue;
        AppendBreakable(out, QStringView(text).mid(wordStart, i - wordStart));
        if (i < text.size()) out += text.at(i);
        wordStart = i + 1;
    }
    return out;
}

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
