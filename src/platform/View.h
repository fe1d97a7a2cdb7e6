#pragma once
// A view shows a document inside a child frame. The program's view derives
// from CViewBase (a QWidget; put the real control, e.g. a QTreeWidget, inside
// it with a layout) and overrides:
//   OnInitialUpdate()  called once when its window is first shown; the base
//                      calls OnUpdate(nullptr, 0)
//   OnUpdate(sender, hint)  the document changed (the view follows its signals)
//   OnActivateView(activate, activated, deactivated)  the active profile
//                      window changed, or the application went to the
//                      background / came back (then activated == deactivated)
// TrackPopupMenu shows a popup of one of the main frame's menus, made of its
// shared command actions; their states and the command chosen are this
// view's, its document's, the frame's and the application's.
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

class QMenu;

namespace kestrelle::platform {

class CDocumentBase;
class CChildFrameBase;

class CViewBase : public QWidget {
    Q_OBJECT
public:
    explicit CViewBase(QWidget* parent = nullptr);
    ~CViewBase() override;

    CDocumentBase* GetDocument() const;
    CChildFrameBase* GetParentFrame() const;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CViewBase* sender, long hint);
    virtual void OnActivateView(bool activate, CViewBase* activatedView, CViewBase* deactivatedView);

    // Queues a command to this view: it runs (if its rule allows) once
    // the current event has been handled, as if chosen from a menu.
    void PostCommand(int id);

    // Shows popup number popupIndex of menu menuId (a nested popup by a
    // further index in subPath) at globalPos; the chosen command goes to this
    // view (or its document, the frame, the application). Returns the
    // command chosen (0 for none).
    int TrackPopupMenu(int menuId, const std::vector<int>& popupPath, const QPoint& globalPos);

    // Tells the main frame that something the commands' states depend on
    // changed (the selection), so a key pressed next meets the new states.
    void CommandStateChanged();

    // Set by CDocumentBase::AddView and RemoveView, which keep both sides in step.
    void SetDocument(CDocumentBase* document);

private:
    QPointer<CDocumentBase> m_document;
};

}  // namespace kestrelle::platform
