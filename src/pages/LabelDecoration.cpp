// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/LabelDecoration.h"

#include <QApplication>
#include <QEvent>

namespace kestrelle {

CLabelDecoration::~CLabelDecoration() {
    if (m_label) m_label->removeEventFilter(this);
}

void CLabelDecoration::Attach(QLabel* label) {
    if (m_label) m_label->removeEventFilter(this);
    m_label = label;
    if (!label) return;
    label->installEventFilter(this);
    OnAttach(*label);
    if (label->isVisible()) Apply();
}

bool CLabelDecoration::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a label being destroyed still sends events, and is no
    // longer a QLabel then.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Polish || type == QEvent::PaletteChange) && watched == m_label)
        Apply();
    return QObject::eventFilter(watched, event);
}

QPalette CLabelDecoration::StandingOn(const QLabel& label) {
    if (const QWidget* parent = label.parentWidget()) return parent->palette();
    return QApplication::palette(&label);
}

void CLabelDecoration::Apply() {
    if (!m_label) return;
    if (!m_fontBuilt) {
        // Everything the helper does not change stays as the dialog has it.
        m_font = MakeFont(m_label->parentWidget() ? m_label->parentWidget()->font() : m_label->font());
        m_fontBuilt = true;
    }
    if (m_label->font() != m_font) m_label->setFont(m_font);
    ApplyStyle(*m_label);
}

}  // namespace kestrelle
