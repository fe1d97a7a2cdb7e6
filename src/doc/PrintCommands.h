#pragma once
// Printing a profile's items as cards: File > Print, the direct print and
// Print Preview as functions of the item list, the profile and the window
// that owns the dialogs, and the page arithmetic and texts they share. The
// cards are printed in the list's font (the display font).
#include <QFont>
#include <QString>

class CPasswordProfile;
class QPaintDevice;
class QPrinter;
class QWidget;

namespace kestrelle {
class CItemList;
}

namespace kestrelle::doc {

// Cards on a page of that height with that line height: the header and date
// lines and the closing rule take 3 lines, a card 12. 0 when the line height
// is not positive.
int ItemsPerPage(int pageTop, int pageBottom, int lineHeight);
// Pages for count items; at least one when a card fits (an empty selection
// still prints its header), 0 when none fits.
int PageCount(int count, int itemsPerPage);
// The profile name shortened to at most maxChars characters as a path is
// compacted for display: a name that fits stays whole; one with backslashes
// keeps its beginning and its last part with "..." between; otherwise its
// first maxChars - 3 characters followed by "...".
QString CompactName(const QString& name, int maxChars = 48);
// "Kestrelle [%s]: Items %d-%d/%d, Page %d/%d."
QString PrintHeader(const QString& name, int first, int last, int count, int page, int pages);
// The print font: the display font at its point size (a pixel size is
// taken at the screen's dpi); without one, 9-point Verdana.
QFont PrintFont(const QFont* displayFont);
// The printer Print, Preview and Print Setup share for the whole run.
QPrinter& SharedPrinter();

// How a job lays out on a device: cards on a page, and pages.
struct PrintPlan {
    int itemsPerPage = 0;
    int pages = 0;
};
// The plan for all rows, or for the selected ones.
PrintPlan PlanPrint(const CItemList& list, QPaintDevice& device, bool selectionOnly);
// Prints every page of the rows on the printer; false when it cannot be
// opened. An all-items job leaves no row selected.
bool PrintItems(QPrinter& printer, CItemList& list, const CPasswordProfile& profile, bool selectionOnly);
// File > Print: the print dialog (all rows or the selection), then the job.
void PrintWithDialog(CItemList& list, const CPasswordProfile& profile, QWidget* parent);
// The direct print: every row on the shared printer, no dialog.
void PrintDirect(CItemList& list, const CPasswordProfile& profile, QWidget* parent);
// Print Preview: every row, as the direct print takes them.
void PrintPreview(CItemList& list, const CPasswordProfile& profile, QWidget* parent);

}  // namespace kestrelle::doc
