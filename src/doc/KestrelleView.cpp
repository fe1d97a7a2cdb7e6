// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/KestrelleView.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "doc/FindHistory.h"
#include "doc/ImportCommand.h"
#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "doc/ItemRows.h"
#include "doc/KestrelleDoc.h"
#include "doc/ListCommands.h"
#include "doc/Locking.h"
#include "doc/PasswordReport.h"
#include "doc/PrintCommands.h"
#include "platform/Dialogs.h"
#include "platform/DisplayFont.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "store/SettingsRecord.h"

using kestrelle::CItemList;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// Column 0 never narrower than this; column 1 keeps at least this much (and
// room for its header's text).
constexpr int kMinColumnWidth = 100;
}  // namespace

// The save function may be empty: ChooseDisplayFont tests it before calling, so a chosen font then
// reaches the record and the views without being saved from here.
kestrelle::CViewSettings::CViewSettings(SettingsRecord& record, std::function<void()> save, CFindHistory* findHistory)
    : m_record(record), m_save(std::move(save)), m_findHistory(findHistory) {}

QFont kestrelle::CViewSettings::DisplayFont() const { return FontFromLogFont(m_record.m_lfDisplay); }

void kestrelle::CViewSettings::ChooseDisplayFont(const QFont& font) {
    // The record is set first because DisplayFont() rebuilds the font from it: a view created
    // later gets the new font this way, without having heard the signal.
    m_record.m_lfDisplay = LogFontFromFont(font);
    if (m_save) m_save();
    NotifyDisplayFont();
}

bool kestrelle::CViewSettings::ShowPasswordsByDefault() { return CUserSettings().Bool(kShowPasswordsKey); }

void kestrelle::CViewSettings::SetShowPasswordsByDefault(bool shown) {
    CUserSettings().SetBool(kShowPasswordsKey, shown);
}

CKestrelleView::CKestrelleView(kestrelle::CViewSettings* settings, QWidget* parent)
    : QWidget(parent), m_rows(new kestrelle::CItemRows), m_list(new CItemList(this, m_rows)), m_settings(settings) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    setFocusProxy(m_list);

    if (m_settings) {
        m_list->setFont(m_settings->DisplayFont());
        connect(m_settings, &kestrelle::CViewSettings::displayFontChanged, this, &CKestrelleView::ApplyFont);
    }
    m_list->SetColumnHeaders({tr("Items"), tr("Program path or URL")});
    // The arrow on the "Items" header tells which order the rows are in.
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    ShowSortIndicator();
    NameList();
    m_list->SetColumnWidth(0, kMinColumnWidth);
    m_list->SetColumnWidth(1, kMinColumnWidth);

    m_list->viewport()->installEventFilter(this);
    connect(m_list, &CItemList::columnClicked, this, &CKestrelleView::OnColumnClick);
    connect(m_list, &CItemList::listDoubleClicked, this, &CKestrelleView::OnDoubleClick);
    connect(m_list, &CItemList::contextMenuAt, this, &CKestrelleView::OnContextMenu);
    connect(m_list, &CItemList::selectionChangedByAnyone, this, &CKestrelleView::commandStatesChanged);
}

void CKestrelleView::SetDocument(CKestrelleDoc* document) {
    const bool leaving = m_document && m_document != document;
    if (m_document != document) {
        // A new profile name renames the list.
        if (m_document) disconnect(m_document, &CKestrelleDoc::titleChanged, this, &CKestrelleView::NameList);
        if (document) connect(document, &CKestrelleDoc::titleChanged, this, &CKestrelleView::NameList);
    }
    m_document = document;
    NameList();
    if (!leaving) return;
    // The rows point at items about to go; the list is emptied and drawn
    // empty now, so no later paint or layout comes back to their texts.
    m_rows->Drop();
    m_list->ForgetTexts();
    if (m_list->isVisible()) m_list->viewport()->repaint();
}

kestrelle::CLockPanel* CKestrelleView::LockPanel() const { return m_lockPanel.data(); }

void CKestrelleView::OnLockChanged(bool locked) {
    CKestrelleDoc* document = GetDocument();
    if (!document) return;
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    if (locked) {
        if (m_lockPanel) return;
        // The rows point at the items about to be freed: they go first, and
        // so do the texts the list measured.
        m_lockedRows = std::make_unique<kestrelle::RowLayout>(kestrelle::RowLayout::Of(*m_list));
        m_rows->Drop();
        m_list->ForgetTexts();
        m_list->hide();
        m_lockPanel = new kestrelle::CLockPanel(document->ProfileNameText(), this);
        connect(m_lockPanel, &kestrelle::CLockPanel::unlockRequested, this, &CKestrelleView::OnUnlockRequested);
        layout()->addWidget(m_lockPanel);
        m_lockPanel->show();
        setFocusProxy(m_lockPanel);
        SetItemCountPane();  // empty while locked
        if (document->TakeHistoryDroppedByLock()) emit statusMessage(tr("The undo history was cleared by the lock."));
        // The active profile window waits with its field ready, also when
        // the program is in the background (it gets the focus on return).
        auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
        const bool activeWindow = frame && frame->mdiArea() && frame->mdiArea()->currentSubWindow() == frame;
        if (hadFocus || activeWindow) m_lockPanel->PasswordEdit()->setFocus(Qt::OtherFocusReason);
    } else {
        if (!m_lockPanel) return;
        // The unlock may come from the panel's own button or field: it goes
        // once their event is over.
        kestrelle::CLockPanel* panel = m_lockPanel;
        m_lockPanel = nullptr;
        panel->hide();
        panel->deleteLater();
        setFocusProxy(m_list);
        m_list->show();
        OnUpdate();
        if (m_lockedRows) m_lockedRows->RestoreTo(*m_list);
        m_lockedRows.reset();
        SetItemCountPane();
        if (hadFocus) m_list->setFocus(Qt::OtherFocusReason);
        // The editor the lock closed comes back, as a command would run:
        // once the unlock's own event is over.
        if (m_resumeEditor) QTimer::singleShot(0, this, &CKestrelleView::ResumeEditor);
    }
    emit commandStatesChanged();
}

// A right password makes the document emit lockChanged(false), which runs OnLockChanged here and
// takes the panel away before Unlock returns. That is why the panel is tested again before it is
// told of a wrong password.
void CKestrelleView::OnUnlockRequested() {
    CKestrelleDoc* document = GetDocument();
    if (!document || !m_lockPanel) return;
    const kestrelle::SecretText password = m_lockPanel->TakePassword();
    // Right: every window of the profile follows the document's signal.
    if (!document->Unlock(password) && m_lockPanel) m_lockPanel->ShowWrongPassword();
}

// Does nothing on an unlocked view. The focus is set last, because restoring and activating
// windows can move it elsewhere.
void CKestrelleView::ShowUnlockField() {
    if (!m_lockPanel) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (frame->isMinimized()) frame->showNormal();
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    }
    window()->raise();
    window()->activateWindow();
    m_lockPanel->PasswordEdit()->setFocus(Qt::OtherFocusReason);
}

CKestrelleView::~CKestrelleView() {
    // A window going away on its own (not through its profile) takes its view
    // off the profile; the last one closes the profile.
    CKestrelleDoc* document = m_document.data();
    if (!document) return;
    // The view leaves first, so that Views() counts only the others. With two windows, closing one
    // leaves one view and the remaining title is renewed, as its ":n" may have to go; with one
    // window the list is empty and the profile closes. The IsClosing test keeps OnCloseDocument
    // from being entered again while it is closing the windows itself.
    document->RemoveView(this);
    if (document->Views().empty() && !document->IsClosing())
        document->OnCloseDocument();
    else
        document->UpdateFrameTitles();
}

void CKestrelleView::closeEvent(QCloseEvent* event) {
    // The window closes its view first: the last window of a profile saves or
    // drops its changes before it goes.
    CKestrelleDoc* document = GetDocument();
    // Only the last window asks: with two frames open, the first closes without a question because
    // the profile lives on in the other. When the profile is already closing, asking again here
    // would repeat a question that belongs before OnCloseDocument.
    if (document && !document->IsClosing() && document->Frames().size() == 1) {
        if (!document->SaveModified()) {
            event->ignore();
            return;
        }
        document->OnCloseDocument();
    }
    QWidget::closeEvent(event);
}

// The item, edit, sort, font, find, export and print commands: spec, handler, rule.
const std::vector<Command<CKestrelleView>>& CKestrelleView::Commands() {
    const auto needsSelection = [](CKestrelleView& v) { return Enabled(v.m_list->HasSelection()); };
    // Export and printing: functions of this view and its window.
    const auto onProfile = [](auto command) {
        return [command](CKestrelleView& v) {
            if (v.GetDocument()) command(v, v.window());
        };
    };
    static const std::vector<Command<CKestrelleView>> commands{
        {{ID_EDIT_CUT, QT_TRANSLATE_NOOP("Commands", "Cu&t\tCtrl+X"), "Ctrl+X;Shift+Del",
          QT_TRANSLATE_NOOP("Commands", "Cut the selected items and put them on the Clipboard"),
          QT_TRANSLATE_NOOP("Commands", "Cut")},
         [](CKestrelleView& v) { v.OnCut(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_EDIT_COPY, QT_TRANSLATE_NOOP("Commands", "&Copy\tCtrl+C"), "Ctrl+C;Ctrl+Ins",
          QT_TRANSLATE_NOOP("Commands", "Copy selected items and put them on the Clipboard"),
          QT_TRANSLATE_NOOP("Commands", "Copy")},
         [](CKestrelleView& v) { v.OnCopy(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_ITEM_PASSWORD_TO_CLIPBOARD, QT_TRANSLATE_NOOP("Commands", "&Password to Clipboard\tCtrl+P"), "Ctrl+P",
          QT_TRANSLATE_NOOP("Commands", "Copy the password in the selected item to clipboard"),
          QT_TRANSLATE_NOOP("Commands", "Password to clipboard"), "password"},
         [](CKestrelleView& v) { v.OnPasswordToClipboard(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_ITEM_USERNAME_TO_CLIPBOARD, QT_TRANSLATE_NOOP("Commands", "User name to Clipboard\tCtrl+I"), "Ctrl+I",
          QT_TRANSLATE_NOOP("Commands", "Copy the User name in the selected item to clipboard"),
          QT_TRANSLATE_NOOP("Commands", "User name to Clipboard")},
         [](CKestrelleView& v) { v.OnUserNameToClipboard(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_EDIT_PASTE, QT_TRANSLATE_NOOP("Commands", "&Paste\tCtrl+V"), "Ctrl+V;Shift+Ins",
          QT_TRANSLATE_NOOP("Commands", "Insert Clipboard contents"), QT_TRANSLATE_NOOP("Commands", "Paste")},
         [](CKestrelleView& v) { v.OnPaste(); },
         [](CKestrelleView&) { return Enabled(CItemClipboard::ClipboardHasItems()); },
         kNeedsUnlocked},
        {{ID_ITEM_DELETE, QT_TRANSLATE_NOOP("Commands", "&Delete\tDel"), "Del",
          QT_TRANSLATE_NOOP("Commands", "Delete the selected item"), QT_TRANSLATE_NOOP("Commands", "Delete"), "delete"},
         [](CKestrelleView& v) { v.OnDelete(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_EDIT_SELECT_ALL, QT_TRANSLATE_NOOP("Commands", "Select A&ll\tCtrl+A"), "Ctrl+A",
          QT_TRANSLATE_NOOP("Commands", "Select the all items in the profile"),
          QT_TRANSLATE_NOOP("Commands", "Select All")},
         [](CKestrelleView& v) { v.OnSelectAll(); },
         {},
         kNeedsUnlocked},
        {{ID_ITEM_ADD, QT_TRANSLATE_NOOP("Commands", "&Add...\tInsert"), "Ins",
          QT_TRANSLATE_NOOP("Commands", "Add a new password item"), QT_TRANSLATE_NOOP("Commands", "Add"), "add"},
         [](CKestrelleView& v) { v.OnAdd(); },
         {},
         kNeedsUnlocked},
        {{ID_ITEM_MODIFY, QT_TRANSLATE_NOOP("Commands", "&Modify...\tEnter"), "Return",
          QT_TRANSLATE_NOOP("Commands", "Edit the selected item"), QT_TRANSLATE_NOOP("Commands", "Modify"), "modify"},
         [](CKestrelleView& v) { v.OnModify(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_EDIT_FIND, QT_TRANSLATE_NOOP("Commands", "&Find...\tCtrl+F"), "Ctrl+F",
          QT_TRANSLATE_NOOP("Commands", "Find items"), QT_TRANSLATE_NOOP("Commands", "Find")},
         [](CKestrelleView& v) {
             v.ShowFound(
                 kestrelle::FindItem(*v.m_list, v.m_settings ? v.m_settings->FindHistory() : nullptr, v.window()));
         },
         {},
         kNeedsUnlocked},
        {{ID_EDIT_FIND_NEXT, QT_TRANSLATE_NOOP("Commands", "Find &Next\tF3"), "F3",
          QT_TRANSLATE_NOOP("Commands", "Find Next"), QT_TRANSLATE_NOOP("Commands", "Find Next")},
         [](CKestrelleView& v) {
             v.ShowFound(
                 kestrelle::FindNextItem(*v.m_list, v.m_settings ? v.m_settings->FindHistory() : nullptr, v.window()));
         },
         {},
         kNeedsUnlocked},
        {{ID_ITEM_GOTO, QT_TRANSLATE_NOOP("Commands", "&Go To\tCtrl+G"), "Ctrl+G",
          QT_TRANSLATE_NOOP("Commands", "Run the program or go to the URL"), QT_TRANSLATE_NOOP("Commands", "Go To"),
          "goto"},
         [](CKestrelleView& v) { v.OnGoTo(); },
         needsSelection,
         kNeedsUnlocked},
        {{ID_FILE_IMPORT, QT_TRANSLATE_NOOP("Commands", "I&mport..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Add the items of another program's export file"),
          QT_TRANSLATE_NOOP("Commands", "Import")},
         onProfile(&kestrelle::ImportItems),
         {},
         kNeedsUnlocked},
        {{ID_FILE_EXPORT, QT_TRANSLATE_NOOP("Commands", "&Export...")},
         onProfile(&kestrelle::ExportItems),
         {},
         kNeedsUnlocked},
        {{ID_FILE_PRINT, QT_TRANSLATE_NOOP("Commands", "&Print..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Print selected items or whole profile"),
          QT_TRANSLATE_NOOP("Commands", "Print"), "print"},
         onProfile(&kestrelle::doc::PrintWithDialog),
         {},
         kNeedsUnlocked},
        {{ID_FILE_PRINT_DIRECT, nullptr, nullptr,
          QT_TRANSLATE_NOOP("Commands", "Print the profile using the current options"),
          QT_TRANSLATE_NOOP("Commands", "Quick Print")},
         onProfile(&kestrelle::doc::PrintDirect),
         {},
         kNeedsUnlocked},
        {{ID_FILE_PRINT_PREVIEW, QT_TRANSLATE_NOOP("Commands", "Print Pre&view..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Display full pages"), QT_TRANSLATE_NOOP("Commands", "Print Preview")},
         onProfile(&kestrelle::doc::PrintPreview),
         {},
         kNeedsUnlocked},
        {{ID_VIEW_SORT_NONE, QT_TRANSLATE_NOOP("Commands", "&None")},
         [](CKestrelleView& v) { v.SetSortOrder(0); },
         [](CKestrelleView& v) { return Checked(v.SortOrder() == 0); },
         kNeedsUnlocked},
        {{ID_VIEW_SORT_AZ, QT_TRANSLATE_NOOP("Commands", "&A-Z Sort Order")},
         [](CKestrelleView& v) { v.SetSortOrder(1); },
         [](CKestrelleView& v) { return Checked(v.SortOrder() == 1); },
         kNeedsUnlocked},
        {{ID_VIEW_SORT_ZA, QT_TRANSLATE_NOOP("Commands", "&Z-A Sort Order")},
         [](CKestrelleView& v) { v.SetSortOrder(-1); },
         [](CKestrelleView& v) { return Checked(v.SortOrder() == -1); },
         kNeedsUnlocked},
        {{ID_VIEW_FONT, QT_TRANSLATE_NOOP("Commands", "&Font..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Change font"), QT_TRANSLATE_NOOP("Commands", "Font")},
         [](CKestrelleView& v) { v.OnViewFont(); }},
        {{ID_VIEW_REPORT, QT_TRANSLATE_NOOP("Commands", "Password &Report..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "List the items with an empty, weak or reused password"),
          QT_TRANSLATE_NOOP("Commands", "Password Report")},
         [](CKestrelleView& v) {
             kestrelle::ShowPasswordReport(
                 v.GetDocument(), [&v](CPasswordItem* item) { v.EditItem(item); }, v.window());
         },
         {},
         kNeedsUnlocked},
    };
    return commands;
}

MenuEntry CKestrelleView::EditMenu() {
    return {0,
            QT_TRANSLATE_NOOP("Commands", "&Edit"),
            {{ID_EDIT_UNDO},
             {ID_EDIT_REDO},
             kMenuSeparator,
             {ID_EDIT_CUT},
             {0,
              QT_TRANSLATE_NOOP("Commands", "&Copy"),
              {{ID_EDIT_COPY}, {ID_ITEM_PASSWORD_TO_CLIPBOARD}, {ID_ITEM_USERNAME_TO_CLIPBOARD}}},
             {ID_EDIT_PASTE},
             {ID_ITEM_DELETE},
             kMenuSeparator,
             {ID_EDIT_SELECT_ALL},
             kMenuSeparator,
             {ID_ITEM_ADD},
             {ID_ITEM_MODIFY},
             kMenuSeparator,
             {ID_EDIT_FIND},
             {ID_EDIT_FIND_NEXT},
             {ID_EDIT_SEARCH},
             kMenuSeparator,
             {ID_ITEM_GOTO}}};
}

// The dialog starts from the font in use, and giving up leaves everything as it was.
void CKestrelleView::OnViewFont() {
    QFont font = m_list->font();
    if (!ChooseFont(font, window())) return;
    // Kept in the settings and given to every view; without them, this view's own.
    if (m_settings)
        m_settings->ChooseDisplayFont(font);
    else
        ApplyFont(font);
}

// Null when the view was made without settings, so callers must test it.
kestrelle::SettingsRecord* CKestrelleView::Options() const { return m_settings ? &m_settings->Record() : nullptr; }

void CKestrelleView::ShowFound(const kestrelle::FindResult& result) {
    // A search that ran tells its outcome in the status bar; a cancelled one says nothing.
    if (result.row < 0 && result.message.isEmpty()) return;
    // Also reached by a hit without a message: row 4 with an empty text still emits that empty
    // text, while row -1 with an empty text stopped above.
    emit statusMessage(result.message);
}

// To be called once, when the document is attached: a second call would connect the signals again
// and run each slot twice per change.
void CKestrelleView::OnInitialUpdate() {
    if (CKestrelleDoc* document = GetDocument()) {
        connect(document, &CKestrelleDoc::itemsChanged, this, &CKestrelleView::OnUpdate);
        connect(document, &CKestrelleDoc::lockChanged, this, &CKestrelleView::OnLockChanged);
    }
    OnUpdate();
    // A new window on a locked profile (Window > New Window) starts locked.
    if (CKestrelleDoc* document = GetDocument(); document && document->IsLocked()) OnLockChanged(true);
}

void CKestrelleView::NameList() {
    CKestrelleDoc* document = GetDocument();
    // A screen reader names the list by its profile, so two windows side by
    // side can be told apart.
    m_list->setAccessibleName(document ? tr("Items of %1").arg(document->ProfileNameText()) : tr("Items"));
}

void CKestrelleView::OnUpdate() {
    const int selected = m_list->FirstSelected();
    // Sorted rows follow their item, which may move in the order (an edit of
    // its description); only compared, never followed: it may be gone.
    const CPasswordItem* selectedItem = SortOrder() != 0 ? m_list->ItemOfRow(selected) : nullptr;
    std::vector<CPasswordItem*> items;
    if (CKestrelleDoc* document = GetDocument()) {
        items.reserve(static_cast<std::size_t>(std::max(document->m_profile.GetItemCount(), 0)));
        for (CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext) items.push_back(item);
    }
    m_rows->Refill(std::move(items));
    AfterRefill(selected, selectedItem);
}

void CKestrelleView::AfterRefill(int selectedRow, const CPasswordItem* selectedItem) {
    int keep = selectedRow;
    if (selectedItem) {
        const int row = m_rows->RowOf(selectedItem);
        if (row >= 0) keep = row;
    }
    if (keep >= 0) m_list->SetRowSelected(keep, true);  // nothing when beyond the last row
    m_list->EnsureRowVisible(m_list->FirstSelected());
    SetItemCountPane();
    SizeColumns();
}

void CKestrelleView::SizeColumns() {
    const int rows = m_list->RowCount();
    if (rows == 0) {
        m_list->SetColumnWidth(0, kMinColumnWidth);
    } else {
        const int fitted = m_list->FittedWidth(0);
        const int client = m_list->ClientWidth();
        // Column 1 keeps room for its header's text as well.
        const int reserved = std::max(kMinColumnWidth, m_list->HeaderWidth(1));
        int width = fitted;
        if (fitted >= client - reserved) width = client - reserved;
        // Also covers a window narrower than 200 pixels.
        width = std::max(width, kMinColumnWidth);
        m_list->SetColumnWidth(0, width);
    }
    FillLastColumn();
}

void CKestrelleView::FillLastColumn() {
    const int rest = m_list->ClientWidth() - m_list->ColumnWidth(0);
    // The rest can be negative when column 0 is wider than the window; the header's width is then
    // the lower bound.
    m_list->SetColumnWidth(1, std::max(rest, m_list->HeaderWidth(1)));
}

void CKestrelleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first refill ran before the window had its size.
    if (!m_shownOnce) {
        // Later shows leave the columns alone, so hiding and showing a window does not reset their
        // widths.
        m_shownOnce = true;
        SizeColumns();
    }
}

bool CKestrelleView::eventFilter(QObject* watched, QEvent* event) {
    // Column 1 keeps filling the window as it is resized.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) FillLastColumn();
    // The event is passed on, not consumed, so the list still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QString CKestrelleView::ItemCountText(int shown, int total) {
    if (shown < total) return tr("%1 of %2 Items").arg(shown).arg(total);
    // The translated text holds %d, which arg() does not fill in, hence the plain replacement.
    return tr("%d Items").replace(QStringLiteral("%d"), QString::number(shown));
}

void CKestrelleView::SetItemCountPane() {
    // A locked profile has no items to count until it is unlocked.
    emit itemCountChanged(m_lockPanel ? QString() : ItemCountText(m_list->RowCount(), ProfileItemCount()));
}

// The same view on both sides of a deactivation means that no other view takes over, so the pane
// is blanked. When another view does take over, nothing is sent here, as that view sends its own
// count on activation.
void CKestrelleView::OnActivateView(bool activate, CKestrelleView* activatedView, CKestrelleView* deactivatedView) {
    if (activate && activatedView)
        activatedView->SetItemCountPane();
    else if (!activate && activatedView == deactivatedView)
        emit itemCountChanged(QStringLiteral(" "));
}

int CKestrelleView::SortOrder() const { return m_rows->SortOrder(); }

int CKestrelleView::ProfileItemCount() const { return m_rows->ProfileItemCount(); }

void CKestrelleView::SetSortOrder(int order) {
    if (order != 0) {
        m_rows->SetSortOrder(order);  // the selection moves with the rows
    } else {
        // Back to the profile's order: made anew, as a refill does.
        const int selected = m_list->FirstSelected();
        m_rows->SetSortOrder(0);
        AfterRefill(selected, nullptr);
    }
    ShowSortIndicator();
}

void CKestrelleView::ShowSortIndicator() {
    QHeaderView* header = m_list->horizontalHeader();
    if (SortOrder() == 0)
        header->setSortIndicator(-1, Qt::AscendingOrder);  // no arrow
    else
        header->setSortIndicator(0, SortOrder() == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CKestrelleView::OnColumnClick(int column) {
    // The header flips its own arrow on any click; the order decides it.
    if (column == 0) SetSortOrder(SortOrder() == 1 ? -1 : 1);
    ShowSortIndicator();
}

void CKestrelleView::OnDoubleClick() {
    const int command = m_list->FirstSelected() < 0 ? ID_ITEM_ADD : ID_ITEM_MODIFY;
    // Queued: it runs as a menu command would, after this event is done.
    emit commandPosted(command);
}

void CKestrelleView::OnContextMenu(const QPoint& globalPos) { emit contextMenuRequested(globalPos); }

void CKestrelleView::ApplyFont(const QFont& font) {
    m_list->setFont(font);
    // Row height does not follow the font by itself: a font 16 pixels high gives rows of 22. The
    // columns are sized afterwards, because the fitted width depends on the new font.
    m_list->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    SizeColumns();
}
