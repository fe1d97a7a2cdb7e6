// Find and Find Next on the item list view, and the mapping of the view's
// Find, Export, Font and printing commands.
#include <QFontMetrics>

#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleFindP.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "res/Resource.h"
#include "store/FindMatch.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// The search text as the status bar shows it: one line, not too long.
QString ShortSearchText(const std::string& text) {
    QString shown = QString::fromStdString(kestrelle::StoredTextToUtf8(text)).simplified();
    constexpr int kMaxShown = 40;
    if (shown.size() > kMaxShown) shown = shown.left(kMaxShown - 3) + QStringLiteral("...");
    return shown;
}
}  // namespace

void CKestrelleView::MapFindExportPrintCommands() {
    MapCommand(ID_EDIT_FIND, [this] { OnEditFind(); });
    MapCommand(ID_EDIT_FIND_NEXT, [this] { OnEditFindNext(); });
    MapCommand(ID_FILE_EXPORT, [this] { OnFileExport(); });
    MapCommand(ID_VIEW_FONT, [this] { OnViewFont(); });
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

void CKestrelleView::OnEditFind() {
    CFindHistory* history = CFindHistory::Current();
    CKestrelleFindP page;
    if (history) {
        page.m_bHaveHistory = true;
        page.m_initCaseSensitive = history->m_bCaseSensitive;
        page.m_initInDescription = history->m_bInDescription;
        page.m_initInPathOrUrl = history->m_bInPathOrUrl;
        page.m_initInUserName = history->m_bInUserName;
        page.m_initInAdditionalInfo = history->m_bInAdditionalInfo;
        page.m_initText = history->m_strLastText;
        page.m_history = history->m_history;
    }
    CPropertySheet sheet(IDS_FIND_ITEM, window());
    sheet.AddPage(&page);
    if (sheet.DoModal() != ids::kIdOk) return;

    if (history) {
        history->m_strLastText = page.m_strFindText;
        history->AddToHistory(page.m_strFindText);
        history->m_bCaseSensitive = page.m_bCaseSensitive != 0;
        history->m_bInDescription = page.m_bInDescription != 0;
        history->m_bInPathOrUrl = page.m_bInPathOrUrl != 0;
        history->m_bInUserName = page.m_bInUserName != 0;
        history->m_bInAdditionalInfo = page.m_bInAdditionalInfo != 0;
    }
    OnEditFindNext();
}

void CKestrelleView::OnEditFindNext() {
    CFindHistory* history = CFindHistory::Current();
    if (!history) return;
    if (history->m_strLastText.empty()) {
        OnEditFind();
        return;
    }
    kestrelle::CItemList* list = List();
    const int n = list->RowCount();
    if (n <= 0) return;

    // Straight over the rows' items: nothing on screen is touched until a row matches.
    const std::vector<CPasswordItem*>& rows = list->RowItems();
    const int firstSelected = list->FirstSelected();
    const int found =
        kestrelle::FindNextRow(rows.data(), rows.size(), firstSelected, history->m_strLastText, history->Options());

    CMainFrameBase* frame = CMainFrameBase::Instance();
    if (found < 0) {
        // Nothing changes, but the user is told why nothing happened.
        const bool fromTop = firstSelected < 0 || firstSelected >= n - 1;
        if (frame) {
            QString message = LoadResString(fromTop ? IDS_FIND_NOT_FOUND : IDS_FIND_NOT_FOUND_BELOW);
            frame->SetMessageText(message.replace(QStringLiteral("%1"), ShortSearchText(history->m_strLastText)));
        }
        return;
    }
    list->SetAllSelected(false);
    list->SetRowSelected(found, true);
    list->EnsureRowVisible(found);
    if (frame) frame->SetMessageText(QString());
}
