/*
 * Makes a label act as a link. OnAttach sets the cursor and takes the label out of keyboard focus,
 * and eventFilter turns a left button release inside it into Click, which opens what
 * EffectiveTarget yields at that moment.
 */
#include "pages/HyperLink.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPalette>

#include "platform/Dialogs.h"

CHyperLink::CHyperLink() = default;

void CHyperLink::OnAttach(QLabel& label) {
    label.setCursor(Qt::PointingHandCursor);
    label.setFocusPolicy(Qt::NoFocus);
}

// Without a target and without a label the result is empty, and Click then does nothing.
QString CHyperLink::EffectiveTarget() const {
    if (!m_strTarget.isEmpty()) return m_strTarget;
    return m_label ? m_label->text() : QString();
}

void CHyperLink::Click() {
    const QString target = EffectiveTarget();
    if (!target.isEmpty()) kestrelle::platform::OpenPathOrUrl(target);  // reports its own failures
}

bool CHyperLink::eventFilter(QObject* watched, QEvent* event) {
    // The type first: a label being destroyed still sends events, and is no
    // longer a QLabel then.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_label) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that took the press, so dragging off the label before
        // letting go opens nothing.
        if (mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint())) {
            Click();
            return true;
        }
    }
    return kestrelle::CLabelDecoration::eventFilter(watched, event);
}

QFont CHyperLink::MakeFont(QFont font) const {
    font.setUnderline(true);
    return font;
}

void CHyperLink::ApplyStyle(QLabel& label) {
    QPalette palette = label.palette();
    const QColor blue(0, 0, 255);
    // An unchanged colour is left alone, since setPalette sends the label a palette change event.
    if (palette.color(QPalette::WindowText) != blue) {
        palette.setColor(QPalette::WindowText, blue);
        label.setPalette(palette);
    }
    label.setCursor(Qt::PointingHandCursor);
}
