#include "pages/HyperLink.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include "platform/Dialogs.h"

CHyperLink::CHyperLink() = default;

CHyperLink::~CHyperLink() {
    if (m_label)
        m_label->removeEventFilter(this);
}

void CHyperLink::Attach(QLabel* label) {
    if (m_label)
        m_label->removeEventFilter(this);
    m_label = label;
    if (!label)
        return;
    label->installEventFilter(this);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::NoFocus);
    if (label->isVisible())
        Apply();
}

QString CHyperLink::EffectiveTarget() const {
    if (!m_strTarget.isEmpty())
        return m_strTarget;
    return m_label ? m_label->text() : QString();
}

void CHyperLink::Click() {
    const QString target = EffectiveTarget();
    if (!target.isEmpty())
        kestrelle::platform::OpenPathOrUrl(target);  // a failure is not reported
}

bool CHyperLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Polish:
            Apply();
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint())) {
                Click();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CHyperLink::Apply() {
    if (!m_label)
        return;
    if (!m_fontBuilt) {
        m_font = m_label->parentWidget() ? m_label->parentWidget()->font() : m_label->font();
        m_font.setUnderline(true);
        m_fontBuilt = true;
    }
    if (m_label->font() != m_font)
        m_label->setFont(m_font);
    QPalette palette = m_label->palette();
    const QColor blue(0, 0, 255);
    if (palette.color(QPalette::WindowText) != blue) {
        palette.setColor(QPalette::WindowText, blue);
        m_label->setPalette(palette);
    }
    m_label->setCursor(Qt::PointingHandCursor);
}
