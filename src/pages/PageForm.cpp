// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/PageForm.h"

#include <QFocusEvent>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include "pages/ThemeColours.h"
#include "platform/Dialogs.h"

namespace kestrelle::pages {

namespace {
// About 53 average characters: the width every page had before it followed its texts.
constexpr int kMinimumPageChars = 53;
// Longer than this, a word may not fit a page's line.
constexpr qsizetype kLongWordChars = 24;
constexpr QChar kZeroWidthSpace(0x200B);

// Enter opens the link the keyboard has selected: reached by Tab or
// Shift+Tab, a link label selects its link, as a second Tab within it does.
// (A click leaves the selection alone: a selection under the pointer would
// keep the click from opening the link.) A child of the label.
class CLinkByKeyboard : public QObject {
public:
    CLinkByKeyboard(QLabel* label, int length) : QObject(label), m_label(label), m_length(length) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched == m_label) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) m_label->setSelection(0, m_length);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
    int m_length;
};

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
    // Plain text keeps markup in a profile name from being interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (buddy) label->setBuddy(buddy);
    return label;
}

QLabel* LinkLabel(const QString& text, const QString& target) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A link takes the application's link colour when its text is set: it
    // is set again in the colour of the palette the label has now.
    FollowPalette(label, [label, text, target] {
        const QString html =
            QStringLiteral("<a href=\"%1\"><font color=\"%2\">%3</font></a>")
                .arg(target.toHtmlEscaped(), label->palette().color(QPalette::Link).name(), text.toHtmlEscaped());
        if (label->text() != html) label->setText(html);
    });
    new CLinkByKeyboard(label, static_cast<int>(text.size()));
    // The target as given, not as it comes back out of the markup.
    QObject::connect(label, &QLabel::linkActivated, label, [target] { platform::OpenPathOrUrl(target); });
    return label;
}

QFont EmphasisFont(double points, QFont::Weight weight) {
    QFont font;
    font.setResolveMask(0);
    if (points > 0) font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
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
    // Follows the window's font: at an average of 7 pixels a character, the minimum is 371 pixels.
    window->setMinimumWidth(window->fontMetrics().averageCharWidth() * kMinimumPageChars);
    return new QVBoxLayout(window);
}

}  // namespace kestrelle::pages
