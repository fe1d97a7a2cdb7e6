// The item commands of a profile window: Add, Modify, Delete, Cut, Copy,
// Paste, Select All, Password and User name to Clipboard, Go To. They act on
// the view's rows (the selected items in row order, the first selected item)
// and on the profile of the view's document; each checks its own
// precondition, since a hotkey or a queued command can reach it whatever the
// menus show.
#include <cstring>
#include <memory>

#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/SettingsRecord.h"
#include "store/TextCodec.h"

using kestrelle::SettingsRecord;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// Copies the page's texts and generator settings into the item.
void StoreEditorPage(const CKestrelleAddP& page, CPasswordItem& item) {
    // In the item's own order of its text areas.
    const std::string_view texts[CPasswordItem::kTextCount] = {page.m_strDescription, page.m_strUserName,
                                                               page.m_strPassword.View(), page.m_strPathOrUrl,
                                                               page.m_strAdditionalInfo};
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) item.SetText(i, texts[i].data(), texts[i].size());
    item.m_genSettings = page.m_genSettings;
}

bool HoldsItem(const CPasswordProfile& profile, const CPasswordItem* wanted) {
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        if (item == wanted) return true;
    return false;
}

kestrelle::SecretText TextOf(const char* area) {
    return kestrelle::SecretText(std::string_view(area, ::strnlen(area, kMaxTextLength)));
}
}  // namespace

void CKestrelleView::ChangeTail() {
    CKestrelleDoc* document = GetDocument();
    document->SetModifiedFlag(true);
    document->SetTitle(document->ProfileNameText());
    emit document->itemsChanged();
}

CPasswordItem* CKestrelleView::FirstSelectedItem() const { return m_list->ItemOfRow(m_list->FirstSelected()); }

// The eye button's choice outlives the editor, whether or not it was OKed.
int CKestrelleView::RunItemEditor(CKestrelleAddP& page, const QString& caption) {
    const bool shown = m_settings && m_settings->ShowPasswords();
    page.m_bShowPassword = shown;
    CPropertySheet sheet(caption, window());
    sheet.AddPage(&page);
    const int answer = sheet.DoModal();
    if (m_settings && page.m_bShowPassword != shown) m_settings->SetShowPasswords(page.m_bShowPassword);
    return answer;
}

void CKestrelleView::OnAdd() {
    CKestrelleAddP page;
    if (RunItemEditor(page, tr("Add Item")) != ids::kIdOk) return;
    auto item = std::make_unique<CPasswordItem>();
    StoreEditorPage(page, *item);
    CKestrelleDoc* document = GetDocument();
    // Always the end of the chain, whatever is selected or sorted.
    if (!document || !document->m_profile.InsertItem(item.get(), nullptr)) return;
    item.release();  // the profile owns it now
    ChangeTail();
}

void CKestrelleView::OnModify() { EditItem(FirstSelectedItem()); }

bool CKestrelleView::EditItem(CPasswordItem* item) {
    // Only an item of this profile (a caller may hold it from before a change).
    if (!item || !GetDocument() || !HoldsItem(GetDocument()->m_profile, item)) return false;
    CKestrelleAddP page;
    page.m_pItem = item;
    if (RunItemEditor(page, tr("Edit Item")) != ids::kIdOk) return false;
    // The sheet was modal, but the item must still be the profile's.
    CKestrelleDoc* document = GetDocument();
    if (!document || !HoldsItem(document->m_profile, item)) return false;
    StoreEditorPage(page, *item);
    ChangeTail();
    return true;
}

bool CKestrelleView::CanDeleteSelection() const {
    const int rows = m_list->RowCount();
    const int selected = m_list->SelectedCount();
    return selected > 0 && selected <= rows && GetDocument() != nullptr;
}

void CKestrelleView::DeleteSelectedItems() {
    CPasswordProfile& profile = GetDocument()->m_profile;
    for (int row = m_list->FirstSelected(); row >= 0; row = m_list->NextSelected(row))
        if (CPasswordItem* item = m_list->ItemOfRow(row)) profile.DeleteItem(item);
}

void CKestrelleView::OnDelete() {
    if (!CanDeleteSelection()) return;
    if (ShowMessageBox(tr("Are you sure you want to delete the selected item(s)?"), MsgIcon::Question,
                       MsgButtons::YesNo) != ids::kIdYes)
        return;
    DeleteSelectedItems();
    ChangeTail();
}

void CKestrelleView::OnCut() {
    if (!CanDeleteSelection()) return;
    // Items leave the profile only once they are safe on the clipboard.
    if (!CItemClipboard(m_list).CopySelectedItems()) return;
    DeleteSelectedItems();
    ChangeTail();
}

void CKestrelleView::OnCopy() { CItemClipboard(m_list).CopySelectedItems(); }

void CKestrelleView::OnPaste() {
    CKestrelleDoc* document = GetDocument();
    if (!document) return;
    CPasswordItem* before = FirstSelectedItem();
    CItemClipboard clipboard(m_list, true);
    if (clipboard.PasteItems(&document->m_profile, before)) {
        ChangeTail();
    } else {
        if (clipboard.PastedCount() > 0) ChangeTail();  // what did go in is shown
        if (!clipboard.Reason().isEmpty()) emit statusMessage(clipboard.Reason());
    }
}

void CKestrelleView::OnSelectAll() { m_list->SetAllSelected(true); }

void CKestrelleView::OnPasswordToClipboard() {
    CPasswordItem* item = FirstSelectedItem();
    if (!item) return;
    CopyPasswordToClipboard(TextOf(item->m_szPassword));
    SettingsRecord* settings = Options();
    if (settings && settings->m_bGoToOnCopyPassword) {
        // Go To must not copy the password a second time.
        const std::int32_t copyOnGoTo = settings->m_bCopyPasswordOnGoTo;
        settings->m_bCopyPasswordOnGoTo = 0;
        OnGoTo();
        settings->m_bCopyPasswordOnGoTo = copyOnGoTo;
    }
}

void CKestrelleView::OnUserNameToClipboard() {
    CPasswordItem* item = FirstSelectedItem();
    if (!item) return;
    CopyUserNameToClipboard(TextOf(item->m_szUserName));
}

void CKestrelleView::OnGoTo() {
    CPasswordItem* item = FirstSelectedItem();
    if (!item || item->m_szPathOrUrl.empty()) return;
    OpenPathOrUrl(QString::fromStdString(kestrelle::StoredTextToUtf8(item->m_szPathOrUrl.c_str())));
    SettingsRecord* settings = Options();
    if (settings && settings->m_bCopyPasswordOnGoTo) {
        // Password to Clipboard must not open the path a second time.
        const std::int32_t goToOnCopy = settings->m_bGoToOnCopyPassword;
        settings->m_bGoToOnCopyPassword = 0;
        OnPasswordToClipboard();
        settings->m_bGoToOnCopyPassword = goToOnCopy;
    }
}
