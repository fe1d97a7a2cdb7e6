/*
 * Prints a profile's items, all or only the selected ones, as blocks of equal height on numbered
 * pages. The dialog, direct and preview commands go through PrintItems, which gets a page plan
 * from PlanPrint and then has PrintPage draw page after page. Plan and drawing must agree on the
 * line height, so both take the list's font through PrintFont and measure it on the target device.
 * The selection is read from the list anew for each page and must not change before the last one
 * is drawn.
 */
#include "doc/PrintCommands.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <cstring>
#include <memory>
#include <string_view>

#include "doc/ItemList.h"
#include "platform/Dialogs.h"
#include "platform/DisplayFont.h"
#include "platform/FilePaths.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
QString Shown(const char* text) { return QString::fromStdString(kestrelle::StoredTextToUtf8(text)); }

void ReportPrintFailure(QWidget* parent) {
    ShowMessageBox(
        QCoreApplication::translate("Printing", "The items could not be printed: the printer could not be opened."),
        MsgIcon::Error, MsgButtons::Ok, parent);
}

// One line of text with its top-left corner at (x, y), never wrapped or cut
// (the device clips what runs off the page).
void TextOut(QPainter& painter, int x, int y, int h, const QString& text) {
    painter.drawText(QRect(x, y, 1 << 20, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                     text);
}
}  // namespace

namespace kestrelle::doc {

// Three lines are set aside, two for the header and date and one for the closing rule, and an item
// takes 12. A height of 3000 with lines of 50 gives (3000 - 150) / 600 = 4 items. A page too low
// for one item gives 0, which PageCount and PrintPage allow for.
int ItemsPerPage(int pageTop, int pageBottom, int lineHeight) {
    if (lineHeight <= 0) return 0;
    return (pageBottom - 3 * lineHeight - pageTop) / (12 * lineHeight);
}

// Rounds up: 9 items at 4 a page give (9 + 3) / 4 = 3 pages. No items still make one page, which
// carries the header alone.
int PageCount(int count, int itemsPerPage) {
    if (itemsPerPage < 1) return 0;
    const int pages = (count + itemsPerPage - 1) / itemsPerPage;
    return pages < 1 ? 1 : pages;
}

// Shortens from the middle to keep the part from the last backslash on: at 40 characters, a tail
// of 12 leaves 40 - 3 - 12 = 25 from the start. Without a backslash, or with a tail too long, the
// end is cut instead. The dots count towards maxChars, which must be at least 3.
QString CompactName(const QString& name, int maxChars) {
    if (name.size() <= maxChars) return name;
    const QString dots = QStringLiteral("...");
    const qsizetype slash = name.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        const QString tail = name.mid(slash);
        if (tail.size() + dots.size() <= maxChars) return name.left(maxChars - dots.size() - tail.size()) + dots + tail;
    }
    return name.left(maxChars - dots.size()) + dots;
}

QString PrintHeader(const QString& name, int first, int last, int count, int page, int pages) {
    return QCoreApplication::translate("Printing", "Kestrelle [%1]: Items %2-%3/%4, Page %5/%6.")
        .arg(name)
        .arg(first)
        .arg(last)
        .arg(count)
        .arg(page)
        .arg(pages);
}

// Falls back to a fixed font when none is given. A font of 16 pixels on a 96 dpi screen becomes 16
// * 72 / 96 = 12 points.
QFont PrintFont(const QFont* displayFont) {
    if (!displayFont) return QFont(QStringLiteral("Verdana"), 9);
    QFont font = *displayFont;
    // A point size scales to the printer's resolution; a pixel size would not.
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / ScreenDpiY());
    return font;
}

QPrinter& SharedPrinter() {
    // Created at the first call and kept until the program ends, so what the print dialog sets on
    // it also holds for later direct prints and previews.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

namespace {
// Draws one page (1-based) of the plan.
void PrintPage(QPainter& painter, const CItemList& list, const CPasswordProfile& profile, const PrintPlan& plan,
               int page, bool selectionOnly) {
    const int total = list.RowCount();
    const int count = selectionOnly ? list.SelectedCount() : total;
    const int perPage = plan.itemsPerPage;
    // The rows printed, in row order.
    const auto nextRow = [&](int row) {
        // Given -1 this yields the first row to print, and it yields -1 when none is left.
        if (selectionOnly) return list.NextSelected(row);
        return row + 1 < total ? row + 1 : -1;
    };
    int cur = nextRow(-1);
    // Nothing is kept between pages, so each one steps over the rows of those before it: page 3 at
    // 4 a page skips 8.
    for (int steps = 0; steps < (page - 1) * perPage && cur >= 0; ++steps) cur = nextRow(cur);

    // Bound to the paint device, so that point sizes are measured at the printer's resolution and
    // not the screen's.
    const QFont font(PrintFont(&list.font()), painter.device());
    painter.save();
    painter.setFont(font);
    const int first = (page - 1) * perPage + 1;
    // The last page may be short: with 9 items at 4 a page, page 3 runs from 9 to min(12, 9) = 9.
    const int last = std::min(page * perPage, count);
    const int h = QFontMetrics(font, painter.device()).height();
    const int width = painter.device()->width();

    const QString name = CompactName(Shown(profile.m_szName));
    TextOut(painter, 0, 0, h, PrintHeader(name, first, last, count, page, plan.pages));
    QString date = QLocale::system().toString(Now().date(), QLocale::LongFormat).left(99);
    TextOut(painter, 0, h, h, QCoreApplication::translate("Printing", "Date: %1.").arg(date));

    const QString labels[] = {
        QCoreApplication::translate("Printing", "Description:"), QCoreApplication::translate("Printing", "User Name:"),
        QCoreApplication::translate("Printing", "Password:"), QCoreApplication::translate("Printing", "Program/URL:"),
        QCoreApplication::translate("Printing", "Additional Info:")};
    // Values are indented by the width of the "Password:" label, whichever label they stand under.
    const int indent = QFontMetrics(font, painter.device()).horizontalAdvance(labels[2]);
    int y = 2 * h;
    int done = 0;
    if (perPage > 0) {
        while (cur >= 0 && cur < total) {
            const CPasswordItem* item = list.ItemOfRow(cur);
            if (!item) break;
            painter.drawLine(0, y + h / 2, width, y + h / 2);
            const QString values[] = {Shown(item->m_szDescription), Shown(item->m_szUserName),
                                      Shown(item->m_szPassword), Shown(item->m_szPathOrUrl),
                                      Shown(item->m_szAdditionalInfo)};
            for (int i = 0; i < 5; ++i) {
                TextOut(painter, 0, y + (2 * i + 1) * h, h, labels[i]);
                TextOut(painter, indent, y + (2 * i + 2) * h, h, values[i]);
            }
            y += 12 * h;
            cur = nextRow(cur);
            if (++done >= perPage) break;
        }
    }
    painter.drawLine(0, y, width, y);
    painter.restore();
}
}  // namespace

PrintPlan PlanPrint(const CItemList& list, QPaintDevice& device, bool selectionOnly) {
    const int count = selectionOnly ? list.SelectedCount() : list.RowCount();
    const int h = QFontMetrics(PrintFont(&list.font()), &device).height();
    const int perPage = ItemsPerPage(0, device.height(), h);
    return {perPage, PageCount(count, perPage)};
}

bool PrintItems(QPrinter& printer, CItemList& list, const CPasswordProfile& profile, bool selectionOnly) {
    // A print to a file is clear text: the file is owner-only before the
    // printer writes a byte to it, also when it replaces one. (A preview
    // paints through an engine of its own and writes no file.)
    const QPaintEngine* engine = printer.paintEngine();
    if (!printer.outputFileName().isEmpty() && engine && engine->type() == QPaintEngine::Pdf) {
        std::string error;
        // Has to come before painter.begin, which starts the output; a failure here ends the job
        // with nothing printed.
        if (!PrepareClearTextFile(NativePath(printer.outputFileName()), error)) return false;
    }
    const PrintPlan plan = PlanPrint(list, printer, selectionOnly);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // A plan of 0 pages still prints one, with header and date but no items. begin() has already
    // started the first page, so newPage is called only from the second on.
    for (int page = 1; page <= std::max(plan.pages, 1); ++page) {
        if (page > 1) printer.newPage();
        PrintPage(painter, list, profile, plan, page, selectionOnly);
    }
    painter.end();
    // An all-items job leaves no row selected.
    if (!selectionOnly) list.SetAllSelected(false);
    return true;
}

void PrintWithDialog(CItemList& list, const CPasswordProfile& profile, QWidget* parent) {
    QPrinter& printer = SharedPrinter();
    bool selectionOnly = false;
    // A false return ends the command without a message; only a job that was started and failed is
    // reported.
    if (!RunPrintDialog(printer, true, selectionOnly, parent, QCoreApplication::translate("Printing", "Print"))) return;
    if (!PrintItems(printer, list, profile, selectionOnly)) ReportPrintFailure(parent);
}

// Prints every item on the shared printer as it is currently set, without asking.
void PrintDirect(CItemList& list, const CPasswordProfile& profile, QWidget* parent) {
    if (!PrintItems(SharedPrinter(), list, profile, false)) ReportPrintFailure(parent);
}

// Runs the same job as a real print, so rows selected in the list are deselected once the preview
// has been drawn.
void PrintPreview(CItemList& list, const CPasswordProfile& profile, QWidget* parent) {
    // The preview opens at once with every item, as the direct print takes
    // them; its own Print button asks with the print dialog then.
    ShowPrintPreview(
        SharedPrinter(), [&](QPrinter* target) { PrintItems(*target, list, profile, false); }, parent);
}

}  // namespace kestrelle::doc
