#pragma once
// CKestrelleView: the list of a profile's items in a profile window.
//
// One row per item, in the profile's chain order after every refill
// (OnUpdate, also on the document's itemsChanged); the sort commands (None / A-Z / Z-A, or a click on the "Items"
// header) reorder rows only, never the chain, and a refill does not sort
// again. A refill keeps the selection by row number (the first selected row
// only), writes "%d Items" into the main window's item-count pane and sizes
// the columns: column 0 at least 100 pixels and leaving 100 for column 1,
// column 1 filling the rest.
//
// Other code reaches rows through List() (row numbers, selection, the item of
// a row); see CItemList.
#include <QFont>
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/CommandActions.h"
#include "platform/View.h"

class CFindHistory;

namespace kestrelle {
class CItemList;
class CLockPanel;
struct FindResult;
struct RowLayout;
struct SettingsRecord;

// What every profile window shares, owned by the application: the settings
// record (the display font, also the print font, and the two linked options
// Password to Clipboard and Go To follow) and the news that the display font
// changed, which every view takes; and the search history of Find.
class CViewSettings : public QObject {
    Q_OBJECT
public:
    // save keeps the record after View > Font changed it (may be empty).
    explicit CViewSettings(SettingsRecord& record, std::function<void()> save = {},
                           CFindHistory* findHistory = nullptr);
    SettingsRecord& Record() const { return m_record; }
    CFindHistory* FindHistory() const { return m_findHistory; }
    QFont DisplayFont() const;
    // View > Font's choice: into the record, saved, then to every view.
    void ChooseDisplayFont(const QFont& font);
    // Gives every view the record's display font (after Preferences changed it).
    void NotifyDisplayFont() { emit displayFontChanged(DisplayFont()); }
    // Whether the item editor shows the password (its eye button), kept in
    // the per-user store as Settings/ShowPasswords; hidden until chosen.
    bool ShowPasswords() const;
    void SetShowPasswords(bool shown);

signals:
    void displayFontChanged(const QFont& font);

private:
    SettingsRecord& m_record;
    std::function<void()> m_save;
    CFindHistory* m_findHistory;
};
}  // namespace kestrelle
class CKestrelleAddP;
class CKestrelleDoc;
class CPasswordItem;

class CKestrelleView : public kestrelle::platform::CViewBase {
    Q_OBJECT
public:
    // Without settings: the system's font, both linked options off, and View >
    // Font changes this view only.
    explicit CKestrelleView(kestrelle::CViewSettings* settings = nullptr, QWidget* parent = nullptr);
    ~CKestrelleView() override;

    CKestrelleDoc* GetDocument() const;
    kestrelle::CItemList* List() const { return m_list; }

    // Follows the document's itemsChanged from here on, and fills the list.
    void OnInitialUpdate() override;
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

    // Gives this view a new display font.
    void ApplyFont(const QFont& font);

    // While the profile is locked the list makes way for the unlock panel
    // (Locking.h); an unlock puts the rows, selection and scroll position back.
    kestrelle::CLockPanel* LockPanel() const;
    void OnLockChanged(bool locked);
    // Brings this window forward with the unlock field focused.
    void ShowUnlockField();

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

    // The item, edit, sort, font, find, export and print commands.
    static const std::vector<kestrelle::platform::Command<CKestrelleView>>& Commands();
    // "&Edit" of the profile window's menu bar, also the list's context menu.
    static kestrelle::platform::MenuEntry EditMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetItemCountPane(int count);
    // Every change of the profile ends so: modified, retitled, all views refilled.
    void ChangeTail();
    CPasswordItem* FirstSelectedItem() const;
    // Runs the Add / Edit Item sheet with the password shown as last chosen.
    int RunItemEditor(CKestrelleAddP& page, int captionId);
    bool CanDeleteSelection() const;
    void DeleteSelectedItems();
    void FillLastColumn();
    void ShowFound(const kestrelle::FindResult& result);
    void OnViewFont();

    kestrelle::SettingsRecord* Options() const;

    kestrelle::CItemList* m_list;
    QPointer<kestrelle::CViewSettings> m_settings;
    bool m_shownOnce = false;
    QPointer<kestrelle::CLockPanel> m_lockPanel;
    std::unique_ptr<kestrelle::RowLayout> m_lockedRows;
    void OnUnlockRequested();
};
