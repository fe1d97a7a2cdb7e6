// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/PasswordMeter.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "pages/ThemeColours.h"
#include "store/SecureMemory.h"

namespace kestrelle::pages {

namespace {
// A full bar: beyond this no attacker gets through by guessing.
constexpr int kFullBits = 100;

// The texts the rating copies are wiped as soon as it is done: a password
// box's text is a secret, and the other boxes of an item are private too.
std::string WipedLater(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

// The hue says the rating (red, orange, yellow-green, green); the
// lightness is the one that stands out from the bar's groove in this theme.
int BarHue(Strength strength) {
    switch (strength) {
    case Strength::Poor: return 355;
    case Strength::Weak: return 25;
    case Strength::Good: return 75;
    case Strength::Excellent: return 150;
    }
    return 0;
}
constexpr int kBarSaturation = 200;
constexpr double kBarContrast = 3.0;  // what a graphic needs against what is around it
}  // namespace

QString StrengthText(Strength strength) {
    switch (strength) {
    case Strength::Poor: return CPasswordMeter::tr("poor");
    case Strength::Weak: return CPasswordMeter::tr("weak");
    case Strength::Good: return CPasswordMeter::tr("good");
    case Strength::Excellent: return CPasswordMeter::tr("excellent");
    }
    return {};
}

CPasswordMeter::CPasswordMeter(QWidget* parent) : QProgressBar(parent) {
    setRange(0, kFullBits);
    setTextVisible(true);
    setAccessibleName(tr("Password quality"));
    setFocusPolicy(Qt::NoFocus);
    Update();
}

void CPasswordMeter::Follow(QLineEdit* password, const QList<QLineEdit*>& known) {
    m_password = password;
    m_known = known;
    connect(password, &QLineEdit::textChanged, this, &CPasswordMeter::Update);
    for (QLineEdit* edit : known) connect(edit, &QLineEdit::textChanged, this, &CPasswordMeter::Update);
    Update();
}

void CPasswordMeter::Update() {
    // The control's own text, shared, not copied.
    const QString typed = m_password ? m_password->text() : QString();
    m_empty = typed.isEmpty();
    m_bits = 0;
    if (!m_empty) {
        std::string password = WipedLater(typed);
        std::vector<std::string> known;
        known.reserve(static_cast<std::size_t>(m_known.size()));  // no moves of short texts
        for (QLineEdit* edit : m_known) known.push_back(WipedLater(edit->text()));
        m_bits = PasswordBits(password, known);
        SecureClear(password);
        for (std::string& word : known) SecureClear(word);
    }
    const QString text =
        m_empty ? tr("No password") : tr("%1 bits: %2").arg(static_cast<int>(m_bits)).arg(StrengthText(Rating()));
    setValue(m_empty ? 0 : std::clamp(static_cast<int>(m_bits), 1, kFullBits));
    setFormat(text);
    setAccessibleDescription(text);
    ApplyBarColours();
}

QColor CPasswordMeter::BarColour() const { return palette().color(QPalette::Highlight); }

void CPasswordMeter::ApplyBarColours() {
    // From the palette the meter would have without its own bar colours.
    const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    const QColor bar = ReadableOn(around.color(QPalette::Base), BarHue(Rating()), kBarSaturation, kBarContrast);
    // The rating's words where they lie on the bar: the theme's text or base
    // colour, whichever reads better there.
    const QColor text = around.color(QPalette::Text);
    const QColor base = around.color(QPalette::Base);
    const QColor onBar = ContrastRatio(bar, text) >= ContrastRatio(bar, base) ? text : base;
    QPalette colors = palette();
    if (colors.color(QPalette::Highlight) == bar && colors.color(QPalette::HighlightedText) == onBar) return;
    colors.setColor(QPalette::Highlight, bar);
    colors.setColor(QPalette::HighlightedText, onBar);
    setPalette(colors);
}

void CPasswordMeter::changeEvent(QEvent* event) {
    QProgressBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) ApplyBarColours();
}

}  // namespace kestrelle::pages
