// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/HyperLink.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include "platform/Dialogs.h"

// Makes a label act as a link. Mouse and key events that reach eventFilter lead to Click, which
// opens whatever EffectiveTarget returns at that moment. Focus changes lead to Apply instead, and
// ApplyStyle picks its colours by whether the label has the focus.
CHyperLink::CHyperLink() = default;

void CHyperLink::OnAttach(QLabel& label) {
    label.setCursor(Qt::PointingHandCursor);
    // A link the mouse can reach, the keyboard reaches too.
    label.setFocusPolicy(Qt::StrongFocus);
}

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
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (watched == m_label) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the label that was pressed even when the pointer has left
            // it, so letting go outside opens nothing.
            if (mouse->button() == Qt::LeftButton && m_label->rect().contains(mouse->position().toPoint())) {
                Click();
                return true;
            }
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_label) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the number pad carries KeypadModifier, so that flag is masked out;
            // Ctrl+Enter is not plain and goes to the base class.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
                Click();
                return true;
            }
        }
        break;
    // Qt moves the focus before it sends these events, so hasFocus() already gives the new state.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The focused link shows as selected text does.
        if (watched == m_label) Apply();
        break;
    default: break;
    }
    return kestrelle::CLabelDecoration::eventFilter(watched, event);
}

QFont CHyperLink::MakeFont(QFont font) const {
    font.setUnderline(true);
    return font;
}

void CHyperLink::ApplyStyle(QLabel& label) {
    const QPalette around = StandingOn(label);
    const bool focused = label.hasFocus();
    const QColor text = around.color(focused ? QPalette::HighlightedText : QPalette::Link);
    const QColor fill = around.color(focused ? QPalette::Highlight : QPalette::Window);
    QPalette palette = label.palette();
    if (palette.color(QPalette::WindowText) != text || palette.color(QPalette::Window) != fill) {
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Window, fill);
        label.setPalette(palette);
    }
    // The fill is painted only with the focus; otherwise the Window colour is set but what lies
    // behind the label shows through.
    label.setAutoFillBackground(focused);
    label.setCursor(Qt::PointingHandCursor);
}
