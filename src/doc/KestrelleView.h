// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleView: the list of a profile's items in a profile window.
//
// One row per item, in the profile's chain order after every refill
// (OnUpdate, also on the document's itemsChanged) unless a sort was chosen;
// the sort commands (None / A-Z / Z-A, or a click on the "Items" header)
// reorder rows only, never the chain, and the chosen order holds through
// every refill until another is chosen. A refill keeps the selection by row
// number (the first selected row only; in a sorted view, the row its item
// moved to while it is still shown), writes "%d Items" into the main window's item-count pane and sizes
// the columns: column 0 at least 100 pixels and leaving 100 for column 1,
// column 1 filling the rest.
//
// Other code reaches rows through List() (row numbers, selection, the item of
// a row); see CItemList. Which items are rows, in which order, is decided by
// the list's model, a CItemRows (ItemRows.h); the view keeps none of it.
//
// The search field's filter: each view keeps its own text, and only the
// items that pass it (ItemFilter) are rows at all, so every command that
// works on rows works on the visible ones; an export or printout of all
// items still takes every item (ItemsInViewOrder). Refills keep it; a change of the
// text keeps the rows' order (sorted rows stay sorted) and the selected
// items that are still shown.
#include <QFont>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QDialog>
#include <QWidget>
#include "platform/CommandActions.h"

#include "doc/KestrelleDoc.h"
#include "session/LockedImage.h"

class CFindHistory;

namespace kestrelle {
class CItemList;
class CItemRows;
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
    // Whether an item editor opens with the password shown, a Preferences
    // choice kept in the per-user store as Settings/ShowPasswords (hidden
    // unless chosen). The editor's eye button only changes its own editor.
    static bool ShowPasswordsByDefault();
    static void SetShowPasswordsByDefault(bool shown);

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

// The view tells the window around it what it needs by signals: a command to
// run (commandPosted), the states of the commands to refresh, its context
// menu, the item count and status messages. Closing the last window of a
// modified profile asks to save it first.
class CKestrelleView : public QWidget {
    Q_OBJECT
public:
    // Without settings: the system's font, both linked options off, and View >
    // Font changes this view only.
    explicit CKestrelleView(kestrelle::CViewSettings* settings = nullptr, QWidget* parent = nullptr);
    // Takes the view off its profile; the last view closes the profile.
    ~CKestrelleView() override;

    CKestrelleDoc* GetDocument() const { return m_document.data(); }
    // Set by CKestrelleDoc::AddView and RemoveView, which keep both sides in
    // step. Taken off its profile, the view lets go of the rows and of every
    // text of them the list, its delegate and the style still hold.
    void SetDocument(CKestrelleDoc* document);
    kestrelle::CItemList* List() const { return m_list; }

    // Follows the document's itemsChanged from here on, and fills the list.
    void OnInitialUpdate();
    // Refills the list from the profile.
    void OnUpdate();
    // The active profile window changed, or the program went to the
    // background / came back (then activatedView == deactivatedView).
    void OnActivateView(bool activate, CKestrelleView* activatedView, CKestrelleView* deactivatedView);

    // 0 none, 1 A-Z, -1 Z-A; kept across refills, never stored.
    int SortOrder() const;
    void SetSortOrder(int order);
    // The header's arrow: up on "Items" for A-Z, down for Z-A, none unsorted.
    void ShowSortIndicator();
    void OnColumnClick(int column);
    void OnDoubleClick();
    void OnContextMenu(const QPoint& globalPos);
    // The sizes a refill gives the columns (public for the list's resizes).
    void SizeColumns();

    // Gives this view a new display font.
    void ApplyFont(const QFont& font);

    // The search field's text for this view: rows only for the items it
    // lets through; empty shows every item.
    void SetFilterText(const QString& text);
    QString FilterText() const;
    // Whether the search field holds words, so that the rows may be fewer
    // than the profile's items.
    bool IsSearchActive() const;
    // The number of items in the profile, whatever the search shows.
    int ProfileItemCount() const;
    // Every item of the profile in the order the rows would take with an
    // empty search field (the sort's, else the profile's); none while locked.
    std::vector<CPasswordItem*> ItemsInViewOrder();
    // The item-count pane: "%d Items", or "12 of 10000 Items" while the
    // filter hides some.
    static QString ItemCountText(int shown, int total);
    // Down or Enter in the search field: the first row alone selected and
    // the focus in the list (nothing when there are no rows).
    bool FocusFirstRow();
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
    // Edit Item on any item of the profile (Modify's, and the password
    // report's); true when it was OKed and stored.
    bool EditItem(CPasswordItem* item);
    // Delete's question, naming the items (a few, then how many more).
    static QString DeleteQuestion(const std::vector<const CPasswordItem*>& items);
    // An item editor the lock closed with texts that did not fit its item:
    // it comes back with them once the profile is unlocked.
    bool HasEditorToResume() const { return m_resumeEditor != nullptr; }

    // The item, edit, sort, font, find, export and print commands.
    static const std::vector<kestrelle::platform::Command<CKestrelleView>>& Commands();
    // "&Edit" of the profile window's menu bar, also the list's context menu.
    static kestrelle::platform::MenuEntry EditMenu();

signals:
    // A command for this view, to run once the current event has been
    // handled, as if chosen from a menu.
    void commandPosted(int id);
    // Something the commands' states depend on changed (the selection).
    void commandStatesChanged();
    // The Edit menu as this view's context menu, at a screen point.
    void contextMenuRequested(const QPoint& globalPos);
    // The text of the item-count pane ("%d Items").
    void itemCountChanged(const QString& text);
    // A message for the status bar (empty: back to the idle text).
    void statusMessage(const QString& text);
    void filterTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // The list's accessible name: "Items of <profile>".
    void NameList();

private:
    // After the rows were made anew: the row that was selected first
    // (selectedRow, or, in a sorted view, the row selectedItem is now in)
    // selected again, shown, counted and the columns sized.
    void AfterRefill(int selectedRow, const CPasswordItem* selectedItem);
    void SetItemCountPane();
    CPasswordItem* FirstSelectedItem() const;
    // Runs the Add / Edit Item sheet with the password shown as last chosen;
    // one the lock closed keeps what was typed (KeepEditorForLock).
    QDialog::DialogCode RunItemEditor(CKestrelleAddP& page, const QString& caption);
    // The lock closed the editor of item (null: a new one): what was typed
    // goes into the item as one step; what does not fit waits, sealed, for
    // the unlock, when the editor comes back with it.
    void KeepEditorForLock(CKestrelleAddP& page, CPasswordItem* item);
    void ResumeEditor();
    bool CanDeleteSelection() const;
    std::vector<const CPasswordItem*> SelectedItems() const;
    void FillLastColumn();
    void ShowFound(const kestrelle::FindResult& result);
    void OnViewFont();

    kestrelle::SettingsRecord* Options() const;

    // The list's model: the rows and all they are made from.
    kestrelle::CItemRows* m_rows;
    kestrelle::CItemList* m_list;
    QPointer<kestrelle::CViewSettings> m_settings;
    bool m_shownOnce = false;
    QPointer<CKestrelleDoc> m_document;
    QPointer<kestrelle::CLockPanel> m_lockPanel;
    std::unique_ptr<kestrelle::RowLayout> m_lockedRows;
    struct ResumableEditor {
        int place = -1;                 // of the item in the chain
        kestrelle::CSealedTexts texts;  // by field number
    };
    std::unique_ptr<ResumableEditor> m_resumeEditor;
    void OnUnlockRequested();
};
