// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SearchField.h"

#include <QAction>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include "app/MainFrame.h"
#include "doc/KestrelleView.h"
#include "platform/CommandActions.h"
#include "res/Resource.h"

namespace kestrelle {

namespace {
// Keys the field acts on itself although commands are bound to them
// (Enter is Modify): while it has the focus they are the field's.
bool IsFieldKey(const QKeyEvent* key) {
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    default: return false;
    }
}
}  // namespace

CItemSearchField::CItemSearchField(CMainFrame* frame, QWidget* parent) : QLineEdit(parent), m_frame(frame) {
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(tr("Search (Ctrl+E)"));
    setAccessibleName(tr("Search items"));
    setToolTip(tr("Show only the items that contain every word typed here"));
    setClearButtonEnabled(true);
    // Room for a few words beside the buttons, not the whole toolbar.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    connect(this, &QLineEdit::textChanged, this, &CItemSearchField::OnTextChanged);
    if (!frame) return;
    connect(frame->MdiArea(), &QMdiArea::subWindowActivated, this, &CItemSearchField::ShowActiveFilter);
    // Greyed as Ctrl+E is: without an active profile window.
    if (QAction* search = frame->Actions().Action(res::ID_EDIT_SEARCH)) {
        setEnabled(search->isEnabled());
        connect(search, &QAction::enabledChanged, this, &QWidget::setEnabled);
    }
    ShowActiveFilter();
}

CItemSearchField* CItemSearchField::Of(QWidget* mainWindow) {
    return mainWindow ? mainWindow->findChild<CItemSearchField*>() : nullptr;
}

void CItemSearchField::Activate() {
    if (!isEnabled()) return;
    // With the toolbar hidden (View > Toolbar), Ctrl+E brings it back.
    if (auto* bar = qobject_cast<QToolBar*>(parentWidget()); bar && bar->isHidden()) bar->show();
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

CKestrelleView* CItemSearchField::ActiveView() const { return m_frame ? m_frame->ActiveView() : nullptr; }

void CItemSearchField::ShowActiveFilter() {
    CKestrelleView* view = ActiveView();
    if (view)
        connect(view, &CKestrelleView::filterTextChanged, this, &CItemSearchField::ShowActiveFilter,
                Qt::UniqueConnection);
    const QString shown = view ? view->FilterText() : QString();
    if (shown == text()) return;
    m_showing = true;
    setText(shown);
    m_showing = false;
}

void CItemSearchField::OnTextChanged(const QString& text) {
    if (m_showing) return;
    if (CKestrelleView* view = ActiveView()) view->SetFilterText(text);
}

bool CItemSearchField::event(QEvent* event) {
    // Before a command's key takes it from the field.
    if (event->type() == QEvent::ShortcutOverride && IsFieldKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CItemSearchField::keyPressEvent(QKeyEvent* event) {
    if (!IsFieldKey(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->key() == Qt::Key_Escape) {
        // An empty field has nothing to clear: Escape goes back to the list.
        if (!text().isEmpty())
            clear();
        else if (CKestrelleView* view = ActiveView())
            view->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CKestrelleView* view = ActiveView()) view->FocusFirstRow();
}

}  // namespace kestrelle
