// SPDX-License-Identifier: GPL-3.0-or-later
// The item commands of a profile window: Add, Modify, Delete, Cut, Copy,
// Paste, Select All, Password and User name to Clipboard, Go To. They act on
// the view's rows (the selected items in row order, the first selected item)
// and on the profile of the view's document; each checks its own
// precondition, since a hotkey or a queued command can reach it whatever the
// menus show.
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringList>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/ProfileLocker.h"
#include "pages/KestrelleAddP.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "session/ItemHistory.h"
#include "store/SecureMemory.h"
#include "store/SettingsRecord.h"
#include "store/TextCodec.h"

using kestrelle::SettingsRecord;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// The page's texts and generator settings, as an item's content.
kestrelle::ItemContent ContentOfPage(const CKestrelleAddP& page) {
    // In the item's own order of its text areas.
    const std::string_view texts[CPasswordItem::kTextCount] = {page.m_strDescription, page.m_strUserName,
                                                               page.m_strPassword.View(), page.m_strPathOrUrl,
                                                               page.m_strAdditionalInfo};
    kestrelle::ItemContent content;
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) content.texts[i].Assign(texts[i]);
    content.settings = page.m_genSettings;
    return content;
}

std::unique_ptr<CPasswordItem> ItemOf(const kestrelle::ItemContent& content) {
    auto item = std::make_unique<CPasswordItem>();
    content.ApplyTo(*item);
    return item;
}

bool HoldsItem(const CPasswordProfile& profile, const CPasswordItem* wanted) {
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        if (item == wanted) return true;
    return false;
}

kestrelle::SecretText TextOf(const char* area) {
    return kestrelle::SecretText(std::string_view(area, ::strnlen(area, kMaxTextLength)));
}

constexpr int kTextLimit = static_cast<int>(kMaxTextLength);

// "Delete 3 Items", "Cut Item"...: what the Edit menu calls a step.
QString StepName(const QString& one, const QString& several, std::size_t count) {
    return count == 1 ? one : several.arg(count);
}

// The editor's text boxes in the item's order of its texts.
std::array<QWidget*, CPasswordItem::kTextCount> EditorFields(const CKestrelleAddP& page) {
    return {page.m_editDescription, page.m_editUserName, page.m_editPassword, page.m_editPathOrUrl,
            page.m_editAdditionalInfo};
}

QString FieldText(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return plain->toPlainText();
    return {};
}

void SetFieldText(QWidget* field, const QString& text) {
    // Quietly: a multi-line box would otherwise cut a text longer than its item takes.
    const QSignalBlocker quiet(field);
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->setText(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) plain->setPlainText(text);
}

// Whether the page's SaveText takes the box's text without refusing it
// (and so without a message): what it would store fits, or the text is the
// one the item holds (original), which keeps its stored bytes.
bool FieldFits(const QWidget* field, std::string_view original) {
    const QString text = FieldText(field);
    qsizetype bytes = text.toUtf8().size();
    // Line breaks of a multi-line box are stored as CR LF.
    if (qobject_cast<const QPlainTextEdit*>(field)) bytes += text.count(QLatin1Char('\n'));
    if (bytes <= static_cast<qsizetype>(kMaxTextLength)) return true;
    QString held = QString::fromStdString(kestrelle::StoredTextToUtf8(original));
    QString shown = text;
    held.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\r'));
    return held == shown;
}

// The item editor again after an unlock, with what the lock kept of its
// boxes put back over the item's texts.
class CResumedItemPage : public CKestrelleAddP {
public:
    kestrelle::CSealedTexts::Texts kept;
    void Load() override {
        CKestrelleAddP::Load();
        const auto fields = EditorFields(*this);
        for (auto& [number, text] : kept) {
            if (number < 0 || number >= CPasswordItem::kTextCount) continue;
            SetFieldText(fields[static_cast<std::size_t>(number)],
                         QString::fromUtf8(text.CStr(), static_cast<qsizetype>(text.Size())));
        }
        // Put into the boxes; nothing else keeps them.
        kept.clear();
    }
};
}  // namespace

CPasswordItem* CKestrelleView::FirstSelectedItem() const { return m_list->ItemOfRow(m_list->FirstSelected()); }

// The editor opens with the password shown only when Preferences say so; a
// press of its eye button is for that editor alone.
QDialog::DialogCode CKestrelleView::RunItemEditor(CKestrelleAddP& page, const QString& caption) {
    page.m_bShowPassword = kestrelle::CViewSettings::ShowPasswordsByDefault();
    // Browse starts beside the profile's file.
    if (const CKestrelleDoc* document = GetDocument(); document && !document->GetPathName().isEmpty())
        page.m_browseFolder = QFileInfo(document->GetPathName()).absolutePath();
    CPropertySheet sheet(caption, window());
    sheet.AddPage(&page);
    const QDialog::DialogCode answer = sheet.DoModal();
    // While the sheet still holds what was typed (it empties the boxes as it goes).
    if (answer != QDialog::Accepted && kestrelle::ClosedByLock(&sheet)) KeepEditorForLock(page, page.m_pItem);
    return answer;
}

void CKestrelleView::OnAdd() {
    CKestrelleAddP page;
    if (RunItemEditor(page, tr("Add Item")) != QDialog::Accepted) return;
    CKestrelleDoc* document = GetDocument();
    if (!document) return;
    // Always the end of the chain, whatever is selected or sorted.
    std::vector<std::unique_ptr<CPasswordItem>> items;
    items.push_back(ItemOf(ContentOfPage(page)));
    document->AddItems(std::move(items), tr("Add Item"));
}

void CKestrelleView::OnModify() { EditItem(FirstSelectedItem()); }

bool CKestrelleView::EditItem(CPasswordItem* item) {
    // Only an item of this profile (a caller may hold it from before a change).
    if (!item || !GetDocument() || !HoldsItem(GetDocument()->m_profile, item)) return false;
    CKestrelleAddP page;
    page.m_pItem = item;
    if (RunItemEditor(page, tr("Edit Item")) != QDialog::Accepted) return false;
    // The sheet was modal, but the item must still be the profile's.
    CKestrelleDoc* document = GetDocument();
    if (!document || !HoldsItem(document->m_profile, item)) return false;
    // A step even when nothing changed: the profile shows as modified, and
    // Undo takes that back.
    return document->ChangeItem(item, ContentOfPage(page), tr("Edit Item"));
}

void CKestrelleView::KeepEditorForLock(CKestrelleAddP& page, CPasswordItem* item) {
    CKestrelleDoc* document = GetDocument();
    if (!document || document->IsLocked() || !page.Loaded()) return;
    if (item && !HoldsItem(document->m_profile, item)) return;
    const kestrelle::ItemContent before = item ? kestrelle::ItemContent::Of(*item) : kestrelle::ItemContent{};
    const auto fields = EditorFields(page);
    kestrelle::CSealedTexts::Texts kept;
    // Each box that fits goes into the page's member as OK would put it.
    const std::array<std::function<bool()>, CPasswordItem::kTextCount> save = {
        [&] { return SaveText(page.m_editDescription, page.m_strDescription, kTextLimit); },
        [&] { return SaveText(page.m_editUserName, page.m_strUserName, kTextLimit); },
        [&] { return SaveText(page.m_editPassword, page.m_strPassword, kTextLimit); },
        [&] { return SaveText(page.m_editPathOrUrl, page.m_strPathOrUrl, kTextLimit); },
        [&] { return SaveText(page.m_editAdditionalInfo, page.m_strAdditionalInfo, kTextLimit); }};
    std::array<bool, CPasswordItem::kTextCount> taken{};
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (FieldFits(fields[index], before.texts[i].View())) {
            taken[index] = save[index]();
        }
        if (!taken[index]) {
            QByteArray utf8 = FieldText(fields[index]).toUtf8();
            kept.emplace_back(
                i, kestrelle::SecretText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
            kestrelle::SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
        }
    }
    kestrelle::ItemContent typed = ContentOfPage(page);
    // What did not fit stays as the item has it until the editor is back.
    for (int i = 0; i < CPasswordItem::kTextCount; ++i)
        if (!taken[static_cast<std::size_t>(i)]) typed.texts[i].Assign(before.texts[i].View());

    int place = -1;
    if (item) {
        if (!(typed == before)) document->ChangeItem(item, std::move(typed), tr("Edit Item"));
        place = kestrelle::ChainPlaces(document->m_profile, {item}).front();
    } else {
        bool anything = !kept.empty() || typed.settings != before.settings;
        for (const kestrelle::SecretText& text : typed.texts) anything = anything || !text.Empty();
        if (!anything) return;  // a new item nobody typed into
        std::vector<std::unique_ptr<CPasswordItem>> items;
        items.push_back(ItemOf(typed));
        document->AddItems(std::move(items), tr("Add Item"));
        place = document->m_profile.GetItemCount() - 1;
    }
    if (kept.empty() || place < 0) return;
    auto resume = std::make_unique<ResumableEditor>();
    resume->place = place;
    if (resume->texts.Seal(document->m_profile, kept)) m_resumeEditor = std::move(resume);
}

void CKestrelleView::ResumeEditor() {
    CKestrelleDoc* document = GetDocument();
    std::unique_ptr<ResumableEditor> resume = std::move(m_resumeEditor);
    if (!resume || !document || document->IsLocked()) return;
    CPasswordItem* item = document->m_profile.m_pFirstItem;
    for (int i = 0; item && i < resume->place; ++i) item = item->m_pNext;
    if (!item) return;
    CResumedItemPage page;
    if (!resume->texts.Open(document->m_profile, page.kept)) return;
    resume.reset();
    page.m_pItem = item;
    if (RunItemEditor(page, tr("Edit Item")) != QDialog::Accepted) return;
    document = GetDocument();
    if (document && HoldsItem(document->m_profile, item))
        document->ChangeItem(item, ContentOfPage(page), tr("Edit Item"));
}

bool CKestrelleView::CanDeleteSelection() const {
    const int rows = m_list->RowCount();
    const int selected = m_list->SelectedCount();
    return selected > 0 && selected <= rows && GetDocument() != nullptr;
}

std::vector<const CPasswordItem*> CKestrelleView::SelectedItems() const {
    std::vector<const CPasswordItem*> items;
    for (int row = m_list->FirstSelected(); row >= 0; row = m_list->NextSelected(row))
        if (const CPasswordItem* item = m_list->ItemOfRow(row)) items.push_back(item);
    return items;
}

QString CKestrelleView::DeleteQuestion(const std::vector<const CPasswordItem*>& items) {
    // Enough names to recognise the items by, each short enough for one line.
    constexpr std::size_t kNamesShown = 5;
    constexpr int kNameLength = 40;
    QStringList names;
    for (std::size_t i = 0; i < items.size() && i < kNamesShown; ++i) {
        QString name = QString::fromStdString(kestrelle::StoredTextToUtf8(items[i]->m_szDescription.c_str()));
        if (name.size() > kNameLength) name = name.left(kNameLength - 1) + QChar(0x2026);
        names << QStringLiteral("\"%1\"").arg(name);
    }
    if (items.size() == 1) return tr("Delete the item %1?").arg(names.front());
    QString listed = names.join(QStringLiteral(", "));
    if (items.size() > kNamesShown) listed = tr("%1 and %2 more").arg(listed).arg(items.size() - kNamesShown);
    return tr("Delete the %1 items %2?").arg(items.size()).arg(listed);
}

void CKestrelleView::OnDelete() {
    if (!CanDeleteSelection()) return;
    const std::vector<const CPasswordItem*> items = SelectedItems();
    if (items.empty()) return;
    // Enter and Escape keep the items.
    if (ShowMessageBox(DeleteQuestion(items), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    GetDocument()->RemoveItems(items, StepName(tr("Delete Item"), tr("Delete %1 Items"), items.size()));
}

void CKestrelleView::OnCut() {
    if (!CanDeleteSelection()) return;
    const std::vector<const CPasswordItem*> items = SelectedItems();
    // Items leave the profile only once they are safe on the clipboard,
    // where they stay (no timed clear) until pasted or replaced.
    if (items.empty() || !CItemClipboard(m_list).CopySelectedItems(true)) return;
    GetDocument()->RemoveItems(items, StepName(tr("Cut Item"), tr("Cut %1 Items"), items.size()));
}

void CKestrelleView::OnCopy() { CItemClipboard(m_list).CopySelectedItems(); }

void CKestrelleView::OnPaste() {
    CKestrelleDoc* document = GetDocument();
    if (!document) return;
    CPasswordItem* before = FirstSelectedItem();
    CItemClipboard clipboard(m_list, true);
    std::vector<std::unique_ptr<CPasswordItem>> items = clipboard.MakeItems();
    if (items.empty()) {
        if (!clipboard.Reason().isEmpty()) emit statusMessage(clipboard.Reason());
        return;
    }
    const std::size_t count = items.size();
    document->InsertItems(std::move(items), before, StepName(tr("Paste Item"), tr("Paste %1 Items"), count));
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
