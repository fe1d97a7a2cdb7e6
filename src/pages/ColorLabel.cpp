#include "pages/ColorLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>

CColorLabel::CColorLabel(const char* faceName, int sizeTenths, int weight, bool italic, QColor color)
    : m_crText(color),
      m_szFaceName(QString::fromUtf8(faceName ? faceName : "").left(31)),
      m_nSize(sizeTenths),
      m_nWeight(weight),
      m_bItalic(italic) {}

CColorLabel::~CColorLabel() {
    if (m_label)
        m_label->removeEventFilter(this);
}

void CColorLabel::Attach(QLabel* label) {
    if (m_label)
        m_label->removeEventFilter(this);
    m_label = label;
    if (!label)
        return;
    label->installEventFilter(this);
    if (label->isVisible())
        Apply();
}

bool CColorLabel::ResetFont() {
    m_fontBuilt = false;
    if (m_label && m_label->isVisible())
        Apply();
    return true;
}

bool CColorLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && (event->type() == QEvent::Show || event->type() == QEvent::Polish))
        Apply();
    return QObject::eventFilter(watched, event);
}

void CColorLabel::Apply() {
    if (!m_label)
        return;
    if (!m_fontBuilt) {
        // Derived from the font the control has now (the dialog font), so that
        // everything but size, weight and slant stays as the dialog has it.
        QFont font = m_label->parentWidget() ? m_label->parentWidget()->font() : m_label->font();
        if (!m_szFaceName.isEmpty())
            font.setFamily(m_szFaceName);
        if (m_nSize > 0)
            font.setPointSizeF(m_nSize / 10.0);
        font.setWeight(static_cast<QFont::Weight>(qBound(1, m_nWeight, 1000)));
        font.setItalic(m_bItalic);
        m_font = font;
        m_fontBuilt = true;
    }
    if (m_label->font() != m_font)
        m_label->setFont(m_font);
    QPalette palette = m_label->palette();
    if (palette.color(QPalette::WindowText) != m_crText) {
        palette.setColor(QPalette::WindowText, m_crText);
        palette.setColor(QPalette::Text, m_crText);
        m_label->setPalette(palette);
    }
    // Background stays the dialog's own: the label paints only its text.
    m_label->setAutoFillBackground(false);
}
