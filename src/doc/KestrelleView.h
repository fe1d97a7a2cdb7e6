#pragma once
// CKestrelleView: the list of a profile's items in a profile window.
//
// One row per item, in the profile's chain order after every refill
// (OnUpdate); the sort commands (None / A-Z / Z-A, or a click on the "Items"
// header) reorder rows only, never the chain, and a refill does not sort
// again. A refill keeps the selection by row number (the first selected row
// only), writes "%d Items" into the main window's item-count pane and sizes
// the columns: column 0 at least 100 pixels and leaving 100 for column 1,
// column 1 filling the rest.
//
// Other code reaches rows through List() (row numbers, selection, the item of
// a row); see CItemList.
#include <QFont>
#include <functional>
#include <optional>

#include "platform/View.h"

namespace kestrelle {
class CItemList;
struct FindResult;
struct SettingsRecord;
}  // namespace kestrelle
class CKestrelleDoc;
class CPasswordItem;

class CKestrelleView : public kestrelle::platform::CViewBase {
    Q_OBJECT
public:
    explicit CKestrelleView(QWidget* parent = nullptr);
    ~CKestrelleView() override;

    CKestrelleDoc* GetDocument() const;
    kestrelle::CItemList* List() const { return m_list; }

    void OnUpdate(kestrelle::platform::CViewBase* sender, long hint) override;
    void OnActivateView(bool activate, kestrelle::platform::CViewBase* activatedView,
                        kestrelle::platform::CViewBase* deactivatedView) override;

    // 0 none, 1 A-Z, -1 Z-A; kept across refills, never stored.
    int m_nSortOrder = 0;
    void SetSortOrder(int order);
    void OnColumnClick(int column);
    void OnDoubleClick();
    void OnContextMenu(const QPoint& globalPos);
    // The sizes a refill gives the columns (public for the list's resizes).
    void SizeColumns();

    // The display font every new view takes (set by the application from its
    // settings); no value: the system's font.
    static void SetDisplayFont(const std::optional<QFont>& font);
    static std::optional<QFont> DisplayFont();
    // Gives this view a new display font.
    void ApplyFont(const QFont& font);

    // The settings record whose two linked options Password to Clipboard and
    // Go To follow (set by the application; null: both off).
    static void SetSettings(kestrelle::SettingsRecord* settings);
    static kestrelle::SettingsRecord* Settings();

    // The item commands.
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnSelectAll();
    void OnPasswordToClipboard();
    void OnUserNameToClipboard();
    void OnGoTo();

    // View > Font (FontCommand.cpp).
    void OnViewFont();
    // What OnViewFont does with a chosen font (the application stores it in
    // its settings, then calls ApplyDisplayFontToAllViews); without a
    // handler the font becomes the display font of this run.
    using FontChosenHandler = std::function<void(const QFont&)>;
    static void SetFontChosenHandler(FontChosenHandler handler);
    // Gives every open item view of every document the display font; false
    // when there is no application object or no document template.
    static bool ApplyDisplayFontToAllViews();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetItemCountPane(int count);
    void MapCommands();
    void MapItemCommands();
    // Every change of the profile ends so: modified, retitled, all views refilled.
    void ChangeTail();
    CPasswordItem* FirstSelectedItem() const;
    bool CanDeleteSelection() const;
    void DeleteSelectedItems();
    void FillLastColumn();
    void ShowFound(const kestrelle::FindResult& result);

    kestrelle::CItemList* m_list;
    bool m_shownOnce = false;
};
