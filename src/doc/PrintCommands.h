// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing a profile's items as cards: File > Print, the direct print and
// Print Preview as functions of the profile window and the window that owns
// the dialogs, and the page arithmetic and texts they share. The cards are
// printed in the list's font (the display font).
#include <QFont>
#include <QString>
#include <vector>

class CKestrelleView;
class CPasswordItem;
class CPasswordProfile;
class QPaintDevice;
class QPrinter;
class QWidget;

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
// The plan for count cards in the print font made from displayFont.
PrintPlan PlanPrint(const QFont& displayFont, int count, QPaintDevice& device);

enum class PrintOutcome {
    Printed,
    PrinterNotOpened,
    // The printer's page range holds no page of the printout: nothing printed.
    NoPageInRange,
};
// Prints the items as cards on the printer, in their order: every page, or
// those of the printer's page range (QPrinter::PageRange; pages numbered as
// their headers number them).
PrintOutcome PrintItems(QPrinter& printer, const std::vector<const CPasswordItem*>& items, const QFont& displayFont,
                        const CPasswordProfile& profile);
// File > Print: the print dialog (which items, ItemRange.h, and which pages),
// then the job. A job of all or of the shown items leaves no row selected.
void PrintWithDialog(CKestrelleView& view, QWidget* parent);
// The direct print: every item of the profile, every page, on the shared
// printer, no dialog.
void PrintDirect(CKestrelleView& view, QWidget* parent);
// Print Preview: every item, every page, as the direct print takes them; a
// print from the preview's own dialog keeps to the pages chosen there.
void PrintPreview(CKestrelleView& view, QWidget* parent);

}  // namespace kestrelle::doc
