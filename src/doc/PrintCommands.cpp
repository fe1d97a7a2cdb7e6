// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/PrintCommands.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <cstring>
#include <memory>
#include <string_view>

#include "doc/ItemList.h"
#include "doc/ItemRange.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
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
        QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, parent);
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
// Draws one page (1-based) of the plan: the items' cards from that page on.
void PrintPage(QPainter& painter, const std::vector<const CPasswordItem*>& items, const QFont& displayFont,
               const CPasswordProfile& profile, const PrintPlan& plan, int page) {
    const int count = static_cast<int>(items.size());
    const int perPage = plan.itemsPerPage;

    const QFont font(PrintFont(&displayFont), painter.device());
    painter.save();
    painter.setFont(font);
    const int first = (page - 1) * perPage + 1;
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
    const int indent = QFontMetrics(font, painter.device()).horizontalAdvance(labels[2]);
    int y = 2 * h;
    if (perPage > 0) {
        for (int index = first - 1; index < last; ++index) {
            const CPasswordItem* item = items[static_cast<std::size_t>(index)];
            painter.drawLine(0, y + h / 2, width, y + h / 2);
            const QString values[] = {Shown(item->m_szDescription), Shown(item->m_szUserName),
                                      Shown(item->m_szPassword), Shown(item->m_szPathOrUrl),
                                      Shown(item->m_szAdditionalInfo)};
            for (int i = 0; i < 5; ++i) {
                TextOut(painter, 0, y + (2 * i + 1) * h, h, labels[i]);
                TextOut(painter, indent, y + (2 * i + 2) * h, h, values[i]);
            }
            y += 12 * h;
        }
    }
    painter.drawLine(0, y, width, y);
    painter.restore();
}

// The pages of the printout the printer's range takes, in order.
std::vector<int> PagesToPrint(const QPrinter& printer, int pages) {
    const bool ranged = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    std::vector<int> chosen;
    for (int page = 1; page <= pages; ++page)
        if (!ranged || printer.pageRanges().contains(page)) chosen.push_back(page);
    return chosen;
}

void ReportOutcome(PrintOutcome outcome, QWidget* parent) {
    switch (outcome) {
    case PrintOutcome::Printed: break;
    case PrintOutcome::PrinterNotOpened: ReportPrintFailure(parent); break;
    case PrintOutcome::NoPageInRange:
        ShowMessageBox(QCoreApplication::translate(
                           "Printing", "Nothing was printed: the printout has no page among the pages chosen."),
                       QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, parent);
        break;
    }
}

// Every item of the profile on every page: the direct print and the preview.
// A preview only looks: the rows chosen before it stay chosen, so that a copy
// hotkey afterwards still finds the item the user picked.
enum class AfterPrint { ClearSelection, KeepSelection };
void PrintEverything(QPrinter& printer, CKestrelleView& view, QWidget* parent, AfterPrint after) {
    const CKestrelleDoc* document = view.GetDocument();
    if (!document) return;
    const PrintOutcome outcome =
        PrintItems(printer, ItemsOfRange(view, ItemRange::All), view.List()->font(), document->m_profile);
    if (outcome == PrintOutcome::Printed && after == AfterPrint::ClearSelection)
        ClearSelectionAfter(view, ItemRange::All);
    ReportOutcome(outcome, parent);
}
}  // namespace

PrintPlan PlanPrint(const QFont& displayFont, int count, QPaintDevice& device) {
    const int h = QFontMetrics(PrintFont(&displayFont), &device).height();
    const int perPage = ItemsPerPage(0, device.height(), h);
    return {perPage, PageCount(count, perPage)};
}

PrintOutcome PrintItems(QPrinter& printer, const std::vector<const CPasswordItem*>& items, const QFont& displayFont,
                        const CPasswordProfile& profile) {
    const PrintPlan plan = PlanPrint(displayFont, static_cast<int>(items.size()), printer);
    // A page too small for a card still shows its header.
    const std::vector<int> pages = PagesToPrint(printer, std::max(plan.pages, 1));
    if (pages.empty()) return PrintOutcome::NoPageInRange;
    // A print to a file is clear text: the file is owner-only before the
    // printer writes a byte to it, also when it replaces one. (A preview
    // paints through an engine of its own and writes no file.)
    const QPaintEngine* engine = printer.paintEngine();
    if (!printer.outputFileName().isEmpty() && engine && engine->type() == QPaintEngine::Pdf) {
        std::string error;
        if (!PrepareClearTextFile(NativePath(printer.outputFileName()), error)) return PrintOutcome::PrinterNotOpened;
    }
    QPainter painter;
    if (!painter.begin(&printer)) return PrintOutcome::PrinterNotOpened;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) printer.newPage();
        PrintPage(painter, items, displayFont, profile, plan, pages[i]);
    }
    painter.end();
    return PrintOutcome::Printed;
}

void PrintWithDialog(CKestrelleView& view, QWidget* parent) {
    QPrinter& printer = SharedPrinter();
    const std::vector<ItemRange> ranges = OfferedRanges(view);
    QStringList choices;
    for (ItemRange range : ranges) {
        switch (range) {
        case ItemRange::All: choices << QCoreApplication::translate("Printing", "&All items."); break;
        case ItemRange::Selected: choices << QCoreApplication::translate("Printing", "&Selected items."); break;
        case ItemRange::Shown: choices << ShownItemsChoice(view.List()->RowCount(), view.ProfileItemCount()); break;
        }
    }
    // The page boxes reach the last page of the longest printout: all items.
    const int maxPages = PlanPrint(view.List()->font(), view.ProfileItemCount(), printer).pages;
    int choice = 0;  // all items when the dialog opens
    if (!RunPrintDialog(printer, choices, choice, maxPages, parent, QCoreApplication::translate("Printing", "Print")))
        return;
    // Taken now, after the dialog: a lock while it was open has freed the
    // items, and then there are none to print.
    const CKestrelleDoc* document = view.GetDocument();
    if (!document || document->IsLocked()) return;
    const ItemRange range = ranges[static_cast<std::size_t>(choice)];
    const PrintOutcome outcome =
        PrintItems(printer, ItemsOfRange(view, range), view.List()->font(), document->m_profile);
    if (outcome == PrintOutcome::Printed) ClearSelectionAfter(view, range);
    ReportOutcome(outcome, parent);
}

void PrintDirect(CKestrelleView& view, QWidget* parent) {
    QPrinter& printer = SharedPrinter();
    // The pages of an earlier dialog do not hold here.
    printer.setPrintRange(QPrinter::AllPages);
    PrintEverything(printer, view, parent, AfterPrint::ClearSelection);
}

void PrintPreview(CKestrelleView& view, QWidget* parent) {
    // The preview opens at once with every item on every page, as the
    // direct print takes them; its own Print button asks with the print
    // dialog then, and the pages chosen there are on the printer.
    QPrinter& printer = SharedPrinter();
    printer.setPrintRange(QPrinter::AllPages);
    // The window may go while the preview is open: then nothing is drawn.
    const QPointer<CKestrelleView> shown(&view);
    ShowPrintPreview(
        printer,
        [shown, parent](QPrinter* target) {
            if (shown) PrintEverything(*target, *shown, parent, AfterPrint::KeepSelection);
        },
        parent);
}

}  // namespace kestrelle::doc
