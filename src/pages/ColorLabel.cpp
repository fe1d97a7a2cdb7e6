// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ColorLabel.h"

#include <QPalette>

// Gives a label its own font and text colour: MakeFont changes the font it is handed by the stored
// members, and ApplyStyle takes the colour from the tone and the surrounding palette.
CColorLabel::CColorLabel(const char* faceName, int sizeTenths, int weight, bool italic, kestrelle::pages::TextTone tone)
    : m_tone(tone),
      m_szFaceName(QString::fromUtf8(faceName ? faceName : "").left(31)),
      m_nSize(sizeTenths),
      m_nWeight(weight),
      m_bItalic(italic) {}

bool CColorLabel::ResetFont() {
    ForgetFont();
    if (m_label && m_label->isVisible()) Apply();
    return true;
}

QFont CColorLabel::MakeFont(QFont font) const {
    if (!m_szFaceName.isEmpty()) font.setFamily(m_szFaceName);
    // 95 gives 9.5 points; zero or less keeps the size of the font passed in.
    if (m_nSize > 0) font.setPointSizeF(m_nSize / 10.0);
    font.setWeight(static_cast<QFont::Weight>(qBound(1, m_nWeight, 1000)));
    font.setItalic(m_bItalic);
    return font;
}

void CColorLabel::ApplyStyle(QLabel& label) {
    const QColor colour = kestrelle::pages::ToneColour(StandingOn(label), m_tone);
    QPalette palette = label.palette();
    // Setting a palette sends the label a change event, so matching colours are left alone.
    if (palette.color(QPalette::WindowText) != colour || palette.color(QPalette::Text) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        palette.setColor(QPalette::Text, colour);
        label.setPalette(palette);
    }
    // Background stays the dialog's own: the label paints only its text.
    label.setAutoFillBackground(false);
}
