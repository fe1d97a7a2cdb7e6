#pragma once
// Printing a profile's items as cards: the page arithmetic and texts, shared
// by File > Print, the direct print and Print Preview (PrintCommands.cpp).
#include <QFont>
#include <QString>

class QPrinter;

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

}  // namespace kestrelle::doc
