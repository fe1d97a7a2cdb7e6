// SPDX-License-Identifier: GPL-3.0-or-later
// Find and Find Next on a profile window's item list.
#include <QCoreApplication>

#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/ListCommands.h"
#include "pages/KestrelleFindP.h"
#include "platform/PropertySheet.h"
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

namespace kestrelle {

FindResult FindItem(CItemList& list, CFindHistory* history, QWidget* parent) {
    CKestrelleFindP page;
    if (history) {
        page.m_bCaseSensitive = history->m_bCaseSensitive;
        page.m_bInDescription = history->m_bInDescription;
        page.m_bInPathOrUrl = history->m_bInPathOrUrl;
        page.m_bInUserName = history->m_bInUserName;
        page.m_bInAdditionalInfo = history->m_bInAdditionalInfo;
        page.m_strFindText = history->m_strLastText;
        page.m_history = history->m_history;
    }
    CPropertySheet sheet(QCoreApplication::translate("Find", "Find Item"), parent);
    sheet.AddPage(&page);
    if (sheet.DoModal() != QDialog::Accepted) return {};

    if (history) {
        history->m_strLastText = page.m_strFindText;
        history->AddToHistory(page.m_strFindText);
        history->m_bCaseSensitive = page.m_bCaseSensitive;
        history->m_bInDescription = page.m_bInDescription;
        history->m_bInPathOrUrl = page.m_bInPathOrUrl;
        history->m_bInUserName = page.m_bInUserName;
        history->m_bInAdditionalInfo = page.m_bInAdditionalInfo;
    }
    return FindNextItem(list, history, parent);
}

FindResult FindNextItem(CItemList& list, CFindHistory* history, QWidget* parent) {
    if (!history) return {};
    if (history->m_strLastText.empty()) return FindItem(list, history, parent);
    const int n = list.RowCount();
    if (n <= 0) return {};

    // Straight over the rows' items: nothing on screen is touched until a row matches.
    const std::vector<CPasswordItem*>& rows = list.RowItems();
    const int firstSelected = list.FirstSelected();
    const int found = FindNextRow(rows.data(), rows.size(), firstSelected, history->m_strLastText, history->Options());
    // Past the last match the search goes on from the top, so F3 keeps
    // cycling; the selected row itself is the last one looked at.
    const bool belowOnly = firstSelected >= 0 && firstSelected < n - 1;
    const int row = found < 0 && belowOnly
                        ? FindNextRow(rows.data(), rows.size(), -1, history->m_strLastText, history->Options())
                        : found;
    if (row < 0) {
        // Nothing changes, but the user is told why nothing happened.
        QString message = QCoreApplication::translate("Find", "Find: \"%1\" was not found.");
        return {-1, message.replace(QStringLiteral("%1"), ShortSearchText(history->m_strLastText))};
    }
    // Said when the match is at or above where the search started, so that
    // the user knows the list was gone through again.
    const bool wrapped = firstSelected >= 0 && row <= firstSelected;
    list.SetAllSelected(false);
    list.SetRowSelected(row, true);
    list.EnsureRowVisible(row);
    return {row, wrapped ? QCoreApplication::translate("Find", "Find Next went on from the top") : QString()};
}

}  // namespace kestrelle
