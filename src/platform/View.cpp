/*
 * Keeps a view widget's link to its document and hands its commands, popups and state changes to
 * the main frame, doing nothing when there is none.
 */
#include "platform/View.h"

#include "platform/Document.h"
#include "platform/Frames.h"

namespace kestrelle::platform {

CViewBase::CViewBase(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

CViewBase::~CViewBase() {
    // The QPointer is null if the document was destroyed first; otherwise the document must forget
    // this view now.
    if (m_document) m_document->RemoveView(this);
}

CDocumentBase* CViewBase::GetDocument() const { return m_document.data(); }

void CViewBase::SetDocument(CDocumentBase* document) { m_document = document; }

CChildFrameBase* CViewBase::GetParentFrame() const {
    // Other widgets may lie between view and frame, so the climb continues to the nearest match.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CChildFrameBase*>(w)) return frame;
    return nullptr;
}

void CViewBase::OnInitialUpdate() { OnUpdate(nullptr, 0); }

void CViewBase::OnUpdate(CViewBase*, long) { update(); }

void CViewBase::OnActivateView(bool, CViewBase*, CViewBase*) {}

void CViewBase::PostCommand(int id) {
    if (CMainFrameBase* main = CMainFrameBase::Instance()) main->PostCommand(id, this);
}

int CViewBase::TrackPopupMenu(int menuId, const std::vector<int>& popupPath, const QPoint& globalPos) {
    CMainFrameBase* main = CMainFrameBase::Instance();
    // Without a main frame the result is 0, the same as when no command was chosen.
    return main ? main->TrackPopupMenu(menuId, popupPath, globalPos, this) : 0;
}

void CViewBase::CommandStateChanged() {
    if (CMainFrameBase* main = CMainFrameBase::Instance()) main->UpdateCommandStates();
}

}  // namespace kestrelle::platform
