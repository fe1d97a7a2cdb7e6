// Every page of the program as a form: at a larger font no text is cut off
// and no control covers another, a loaded translation reaches the page's
// texts and the menus, and a screen reader has a name for every control that takes input.
#include <QtTest>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>
#include <functional>
#include <memory>

#include "pages/KestrelleAboutP.h"
#include "pages/KestrelleAddP.h"
#include "pages/KestrelleConfigP.h"
#include "pages/KestrelleExportP.h"
#include "pages/KestrelleFindP.h"
#include "pages/KestrelleGenPassP.h"
#include "pages/KestrelleMP.h"
#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/PropertySheet.h"
#include "platform/TestSeams.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

using namespace kestrelle::platform;

namespace {

// Pairs a name for test rows with a way to build the page. The table holds factories, not pages,
// because kPages is filled before QTEST_MAIN creates the QApplication, and a QWidget built that
// early aborts the program.
struct PageKind {
    const char* name;
    std::function<std::unique_ptr<CPropertyPage>()> make;
};

// The lambda returns a unique_ptr to T, which std::function converts to one to CPropertyPage, so T
// has to derive publicly from CPropertyPage.
template <typename T>
PageKind Kind(const char* name) {
    return {name, [] { return std::make_unique<T>(); }};
}

// The names double as keys: PageNamed looks pages up by them and everyInputControlHasAName singles
// out "about". Rename an entry here and those uses must follow.
const PageKind kPages[] = {
    Kind<CKestrelleAddP>("item"),
    Kind<CKestrelleGenPassP>("generator"),
    Kind<CKestrelleFindP>("find"),
    Kind<CKestrelleExportP>("export"),
    Kind<CKestrelleConfigP>("settings"),
    Kind<CKestrelleMP>("maintenance"),
    Kind<CKestrelleAboutP>("about"),
    Kind<CKestrellePWDP>("password"),
    Kind<CKestrelleSetPWDP>("new password"),
    Kind<CKestrelleSetNameP>("profile name"),
};

// Gives an index because the data columns carry int. Its callers use the result as an index
// without testing it, so a name passed in must stand in kPages.
int PageNamed(const char* name) {
    for (int i = 0; i < int(std::size(kPages)); ++i)
        if (qstrcmp(kPages[i].name, name) == 0) return i;
    return -1;
}

// Shows the page alone in its sheet and hands it to check while shown.
void ShowPage(CPropertyPage& page, const std::function<void(CPropertySheet&, QWidget&)>& check) {
    // Proves that the queued answer ran. Without it, a sheet that never called the answer would
    // let the checks inside pass unseen.
    bool shown = false;
    // Queued before DoModal, which returns only once the sheet has been closed; the captured
    // references stay valid that long.
    testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
        QVERIFY(page.Loaded());
        // Set before check runs, so a failing check is reported once and not a second time as a
        // page that was never shown.
        shown = true;
        check(sheet, page);
        // A QVERIFY that fails inside check returns from check alone, so this line is still
        // reached and the sheet closes.
        sheet.PressCancel();
    });
    CPropertySheet sheet(QStringLiteral("Forms"));
    sheet.AddPage(&page);
    sheet.DoModal();
    QVERIFY(shown);
}

// The page's own controls: its children, and those of its group boxes and
// frames -- not the parts inside a spin box or a combo box.
bool IsPagePart(const QWidget* widget, const QWidget& window) {
    const QWidget* parent = widget->parentWidget();
    // QFrame is compared exactly. qobject_cast would also accept its subclasses, such as the
    // scroll area of a list, and then the list's inner viewport would count as a control of the
    // page.
    return parent == &window || qobject_cast<const QGroupBox*>(parent) ||
           (parent && parent->metaObject() == &QFrame::staticMetaObject);
}

QList<QWidget*> ShownControls(QWidget& window) {
    QList<QWidget*> controls;
    // findChildren descends to all depths, hence the filter. isVisibleTo leaves out controls the
    // page has hidden, such as an unused password row, without depending on whether the page
    // itself is on screen.
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (IsPagePart(widget, window) && widget->isVisibleTo(&window)) controls << widget;
    return controls;
}

QString Describe(const QWidget* widget) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
    // The two-argument arg fills both places in one pass, so a "%1" inside a control's own text is
    // left alone. Controls that are not labels, buttons or group boxes appear with empty quotes.
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40));
}

// What of the control's text does not show, or an empty text when all does.
QString CutOff(const QWidget* widget) {
    QSize needed;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty()) return {};
        // A wrapped label is measured at the width it really has: if its text takes three lines
        // there, it needs the height of three lines. Its needed width is 0, so only the height can
        // fail. An unwrapped label needs its full size hint.
        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    } else if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QGroupBox*>(widget)) {
        needed = widget->minimumSizeHint();
    } else {
        // Input boxes, lists and the like are not measured; they can scroll their content.
        return {};
    }
    // An exact fit passes: a label that needs 120 x 16 and has 120 x 16 is not cut off.
    if (needed.width() <= widget->width() && needed.height() <= widget->height()) return {};
    return QStringLiteral("%1 needs %2 x %3, has %4 x %5")
        .arg(Describe(widget))
        .arg(needed.width())
        .arg(needed.height())
        .arg(widget->width())
        .arg(widget->height());
}

// Texts cut off, controls outside the page or overlapping a sibling.
QStringList LayoutFaults(QWidget& window) {
    const QList<QWidget*> controls = ShownControls(window);
    QStringList faults;
    for (QWidget* control : controls) {
        if (QString cut = CutOff(control); !cut.isEmpty()) faults << cut;
        // A control in a group box has a position relative to that box, so it is mapped to the
        // page first. With the box at (10, 20) and the label at (5, 15) inside it, the label is
        // placed at (15, 35).
        const QRect placed(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!window.rect().contains(placed)) faults << Describe(control) + " lies outside the page";
    }
    // Starting j at i + 1 compares each pair once and no control with itself.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            // Only siblings are compared: their geometries share one coordinate system, and a
            // group box is meant to lie under its own children. Neighbours that merely touch do
            // not intersect: x 0 to 49 and x 50 to 99 are fine.
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << Describe(a) + " overlaps " + Describe(b);
        }
    return faults;
}

// Answers for two texts of one page, as a loaded translation would.
class CTestTranslator : public QTranslator {
public:
    // A null string tells Qt that this translator has no answer, and the lookup falls back to the
    // source text. The page's other texts therefore stay as they are.
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "CKestrelleSetNameP") != 0) return {};
        if (qstrcmp(sourceText, "Specify profile name:") == 0) return QStringLiteral("Profilname angeben:");
        if (qstrcmp(sourceText, "Profile Name") == 0) return QStringLiteral("Profilname");
        return {};
    }
    // The base class reports itself empty when no file was loaded, and installTranslator then
    // returns false, which would fail the test's first check.
    bool isEmpty() const override { return false; }
};

}  // namespace

class TestPageForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        testing::EnableTestMode(true);
        kestrelle::res::InitResources();
        // Taken before a test changes the application font, so the scales multiply the original
        // size and do not build on each other.
        m_font = QApplication::font();
    }
    // Runs after each data row, failed ones included, so a doubled font or a recorded message does
    // not leak into the next row.
    void cleanup() {
        QApplication::setFont(m_font);
        testing::TakeShownMessages();
    }

    void largerFontsCutNothingOff_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("scale");
        // Ten pages at three scales give 30 rows, with names such as "item at 1.5x". The row
        // stores the index into kPages, not the page.
        for (int i = 0; i < int(std::size(kPages)); ++i)
            for (double scale : {1.0, 1.5, 2.0}) QTest::addRow("%s at %gx", kPages[i].name, scale) << i << scale;
    }
    void largerFontsCutNothingOff() {
        QFETCH(int, page);
        QFETCH(double, scale);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        // Set before the page is built, so the page is created and laid out with the larger font.
        // A 9 point font at scale 2 becomes 18 points.
        QApplication::setFont(font);
        const std::unique_ptr<CPropertyPage> shown = kPages[page].make();
        ShowPage(*shown, [&](CPropertySheet&, QWidget& window) {
            // Guards the result: a page that kept a font of its own would pass at the larger
            // scales without having been tested at them.
            QCOMPARE(window.font().pointSizeF(), font.pointSizeF());
            // A page without controls has no faults either, so an empty one must not count as a
            // pass.
            QVERIFY(ShownControls(window).size() >= 2);
            const QStringList faults = LayoutFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        });
    }

    // A sheet is as large as its largest page: a page behind another tab,
    // whose wrapped texts the tabs do not measure, fits as well as the first.
    void everyTabOfASheetFits_data() {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<double>("scale");
        // The order in each list is the order in which the pages are added to the sheet.
        const QList<int> createProfile = {PageNamed("profile name"), PageNamed("new password")};
        const QList<int> preferences = {PageNamed("settings"), PageNamed("maintenance"), PageNamed("about")};
        for (double scale : {1.0, 2.0}) {
            QTest::addRow("create profile at %gx", scale) << createProfile << scale;
            QTest::addRow("preferences at %gx", scale) << preferences << scale;
        }
    }
    void everyTabOfASheetFits() {
        QFETCH(QList<int>, pages);
        QFETCH(double, scale);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        // Declared before the sheet, so it is destroyed after it: the sheet holds plain pointers
        // to these pages.
        std::vector<std::unique_ptr<CPropertyPage>> made;
        CPropertySheet sheet(QStringLiteral("Forms"));
        for (int page : pages) {
            made.push_back(kPages[page].make());
            // As Create New Profile shows it: no old password, so the page
            // is shorter than its wrapped texts need at their width.
            if (auto* password = dynamic_cast<CKestrelleSetPWDP*>(made.back().get())) {
                password->m_bHideOldPassword = true;
                password->m_strDescription =
                    "The master password is for protecting the profile itself.\n\nPlease always backup the master "
                    "password in safe place, there is no chance to get the password back if you lost it.";
            }
            sheet.AddPage(made.back().get());
        }
        // Faults are collected here and judged after DoModal. A QVERIFY on them inside the answer
        // would return before PressCancel and skip the remaining tabs.
        QStringList faults;
        testing::QueueSheetAnswer([&](CPropertySheet& shown) {
            for (int i = 0; i < shown.PageCount(); ++i) {
                QVERIFY(shown.SetActivePage(i));
                // Applies a pending layout at once. Otherwise the geometry measured below could
                // still be the one from before the tab change.
                shown.layout()->activate();
                QVERIFY(shown.Page(i)->Loaded());
                for (const QString& fault : LayoutFaults(*shown.Page(i)))
                    faults << QStringLiteral("%1: %2").arg(shown.Page(i)->Caption(), fault);
            }
            shown.PressCancel();
        });
        sheet.DoModal();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The check itself finds a label too small for its text.
    void cutOffTextIsFound() {
        QLabel label(QStringLiteral("A text far too long for the room it has"));
        // Word wrap is off by default, so CutOff compares with the full size hint, and half the
        // width is too little while the height fits.
        label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
        QVERIFY(!CutOff(&label).isEmpty());
        label.resize(label.sizeHint());
        QVERIFY(CutOff(&label).isEmpty());
    }

    void translationReachesThePage() {
        CTestTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        CKestrelleSetNameP page;
        QStringList labels;
        QString tab;
        // The texts are copied out while the sheet is open and the translator installed; they are
        // judged after both are gone.
        ShowPage(page, [&](CPropertySheet& sheet, QWidget& window) {
            for (QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
            auto* tabs = sheet.findChild<QTabWidget*>();
            tab = tabs->tabText(0);
        });
        // Removed before the checks, so a failing one cannot leave it installed, and so the
        // caption can be read untranslated at the end.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(labels.contains(QStringLiteral("Profilname angeben:")), qPrintable(labels.join('|')));
        // Together with the check above this shows that the text was replaced, not that a
        // translated label was added beside the old one.
        QVERIFY(!labels.contains(QStringLiteral("Specify profile name:")));
        QCOMPARE(tab, QStringLiteral("Profilname"));
        QCOMPARE(page.Caption(), QStringLiteral("Profile Name"));  // untranslated again
    }

    void everyInputControlHasAName_data() {
        QTest::addColumn<int>("page");
        for (int i = 0; i < int(std::size(kPages)); ++i) QTest::addRow("%s", kPages[i].name) << i;
    }
    void everyInputControlHasAName() {
        QFETCH(int, page);
        const std::unique_ptr<CPropertyPage> shown = kPages[page].make();
        ShowPage(*shown, [&](CPropertySheet&, QWidget& window) {
            int inputs = 0;
            QStringList nameless;
            // Unlike ShownControls this takes hidden controls too, since a page may show them in
            // another mode.
            for (QWidget* control : window.findChildren<QWidget*>()) {
                // Reaching a control with Tab is what marks it as input. StrongFocus and
                // WheelFocus contain the TabFocus bit; ClickFocus and NoFocus do not.
                if (!IsPagePart(control, window) || !(control->focusPolicy() & Qt::TabFocus)) continue;
                ++inputs;
                // Qt keeps ownership of the interface, so it is not deleted here.
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << QString::fromLatin1(control->metaObject()->className());
            }
            if (qstrcmp(kPages[page].name, "about") != 0) QVERIFY(inputs >= 1);  // about has a link only
            QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
        });
    }

    // A box that takes a master or admin password hides what is typed.
    void passwordBoxesHideTheirText() {
        CKestrellePWDP open;
        ShowPage(open,
                 [&](CPropertySheet&, QWidget&) { QCOMPARE(open.m_editPassword->echoMode(), QLineEdit::Password); });
        CKestrelleSetPWDP change;
        ShowPage(change, [&](CPropertySheet&, QWidget&) {
            for (QLineEdit* edit : {change.m_editOld, change.m_editNew, change.m_editReenter})
                QCOMPARE(edit->echoMode(), QLineEdit::Password);
        });
    }

private:
    // The unscaled application font, from which the tests derive theirs and to which cleanup
    // returns.
    QFont m_font;
};

QTEST_MAIN(TestPageForms)
#include "test_page_forms.moc"
