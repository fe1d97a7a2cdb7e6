// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of the program as a form: at a larger font no text is cut off
// and no control covers another, every sheet fits a small laptop screen, a loaded translation reaches the page's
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
#include <QPushButton>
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
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;

namespace {

// The name serves twice: as the label of a test row and as the key PageNamed looks up. The factory
// gives each test row a page of its own, built only after that row has set its font, so nothing
// carries over from an earlier row.
struct PageKind {
    const char* name;
    std::function<std::unique_ptr<CPropertyPage>()> make;
};

template <typename T>
PageKind Kind(const char* name) {
    // The unique_ptr to the derived page converts to one of the base class, which lets pages of
    // different types share one table.
    return {name, [] { return std::make_unique<T>(); }};
}

// Test rows carry an index into this table, and some tests look an entry up by its name, as
// "about" in everyInputControlHasAName. Changing a name here means changing those places as well.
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

// Built with push_back because a braced list would have to copy its elements, and a unique_ptr can
// only be moved.
template <typename T>
std::vector<std::unique_ptr<CPropertyPage>> Pages() {
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    pages.push_back(std::make_unique<T>());
    return pages;
}

// A 1366 x 768 laptop screen less the desktop's panels, and a window's title bar.
constexpr int kScreenWidth = 1366;
// The height left for the whole window, title bar included. OffScreen takes kTitleBar off again,
// so the sheet itself may be up to 740 - 32 = 708 high.
constexpr int kAvailableHeight = 740;
constexpr int kTitleBar = 32;

// backupAdviceShowsOnce searches for the words "backup the master password", which this text holds
// and kAdminDescription does not. Rewording it means changing that search too.
const char* const kMasterDescription =
    "The master password is for protecting the profile itself.\n\nPlease always backup the master password in "
    "safe place, there is no chance to get the password back if you lost it.";
const char* const kAdminDescription =
    "Admin password is the password that will protect the software. If you enabled it, users will be asked for the "
    "correct admin password when run the software, or restore the main window of the software.";

// Both members are set before the page is added to a sheet, so they are in place when it is first
// shown. The caller receives ownership.
std::unique_ptr<CPropertyPage> NewPasswordPage(const char* description, bool hideOld) {
    auto page = std::make_unique<CKestrelleSetPWDP>();
    page->m_strDescription = QString::fromUtf8(description);
    page->m_bHideOldPassword = hideOld;
    return page;
}

// The sheets as the program shows them, each page set up as its caller does,
// with the longest texts the program may put in.
struct SheetKind {
    const char* name;
    // The vector owns the pages, while a sheet is only handed plain pointers through AddPage.
    // Whoever calls this must keep the vector alive for as long as the sheet uses them.
    std::function<std::vector<std::unique_ptr<CPropertyPage>>()> pages;
};

const SheetKind kSheets[] = {
    {"open profile",
     [] {
         auto page = std::make_unique<CKestrellePWDP>();
         page->m_strPrompt = "Please enter the correct master password to open the profile.";
         // A long run of one wide letter with no space in it, so word wrapping finds no place to
         // break the name.
         page->m_strProfileName = std::string(200, 'W');
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(std::move(page));
         return pages;
     }},
    {"admin password",
     [] {
         auto page = std::make_unique<CKestrellePWDP>();
         page->m_bHideProfileName = true;
         page->m_strPrompt = "Please enter the correct admin password to continue.";
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(std::move(page));
         return pages;
     }},
    {"create new profile",
     [] {
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(std::make_unique<CKestrelleSetNameP>());
         pages.push_back(NewPasswordPage(kMasterDescription, true));
         return pages;
     }},
    {"set master password",
     [] {
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(NewPasswordPage(kMasterDescription, false));
         return pages;
     }},
    {"set admin password",
     [] {
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(NewPasswordPage(kAdminDescription, true));
         return pages;
     }},
    {"preferences",
     [] {
         auto settings = std::make_unique<CKestrelleConfigP>();
         // This text and the note below are set together, so the page is measured with both taking
         // up room at once.
         settings->m_strHotKeyPath = QStringLiteral(
             "This Wayland desktop offers no global shortcuts portal: the hotkeys are X key grabs, which work only "
             "while a Kestrelle window has the focus.");
         settings->m_strHotKeyNote = QStringLiteral(
             "The hotkeys Ctrl+Alt+W, Ctrl+Alt+P, Ctrl+Alt+I are held by other programs and will not work. Choose "
             "other ones in Preferences.");
         std::vector<std::unique_ptr<CPropertyPage>> pages;
         pages.push_back(std::move(settings));
         pages.push_back(std::make_unique<CKestrelleMP>());
         return pages;
     }},
    {"about", [] { return Pages<CKestrelleAboutP>(); }},
    {"generator", [] { return Pages<CKestrelleGenPassP>(); }},
    {"profile name", [] { return Pages<CKestrelleSetNameP>(); }},
    {"export", [] { return Pages<CKestrelleExportP>(); }},
    {"item", [] { return Pages<CKestrelleAddP>(); }},
    {"find", [] { return Pages<CKestrelleFindP>(); }},
};

// Where a sheet's window or its buttons would not be reachable on the small screen.
QStringList OffScreen(CPropertySheet& sheet) {
    // Faults are gathered instead of asserted one by one, so a single run reports everything wrong
    // with a sheet.
    QStringList faults;
    // This comes to 1366 x 708. A sheet of exactly that size passes, one of 1366 x 709 is a fault.
    const QSize limit(kScreenWidth, kAvailableHeight - kTitleBar);
    // The present size alone is not enough: a size hint over the limit is what the sheet would
    // like to grow to, and with a minimum size over it the user could not shrink the window to
    // fit.
    for (const auto& [what, size] : {std::pair{"size", sheet.size()}, std::pair{"size hint", sheet.sizeHint()},
                                     std::pair{"minimum size", sheet.minimumSize()}})
        if (size.width() > limit.width() || size.height() > limit.height())
            faults << QStringLiteral("%1 %2 x %3 exceeds %4 x %5")
                          .arg(QString::fromLatin1(what))
                          .arg(size.width())
                          .arg(size.height())
                          .arg(limit.width())
                          .arg(limit.height());
    // The button's corner is mapped to the sheet's coordinates, since its own position is relative
    // to its direct parent. isVisible is true only while the sheet is on screen, so this function
    // has to be called from inside a queued answer.
    for (QPushButton* button : {sheet.OkButton(), sheet.CancelButton()}) {
        const QRect placed(button->mapTo(&sheet, QPoint(0, 0)), button->size());
        if (!button->isVisible() || !sheet.rect().contains(placed))
            faults << QStringLiteral("button \"%1\" is not within the sheet").arg(button->text());
    }
    return faults;
}

// Returns the index in kPages, or -1 for a name that is not there. Callers use the result as an
// index, so the name must match an entry letter for letter.
int PageNamed(const char* name) {
    for (int i = 0; i < int(std::size(kPages)); ++i)
        if (qstrcmp(kPages[i].name, name) == 0) return i;
    return -1;
}

// Shows the page alone in its sheet and hands it to check while shown.
void ShowPage(CPropertyPage& page, const std::function<void(CPropertySheet&, QWidget&)>& check) {
    // Set only inside the answer. Without the check at the end, a sheet that never ran its answer
    // would let the test pass with nothing checked.
    bool shown = false;
    // The answer has to be queued before DoModal, which does not return until the sheet is closed.
    // It captures locals by reference, which works because they all outlive the DoModal call.
    testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
        QVERIFY(page.Loaded());
        shown = true;
        check(sheet, page);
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
    // The frame test compares the exact class instead of casting. Labels, lists and scroll areas
    // also derive from QFrame, so a cast would take their inner parts, such as a viewport, for
    // controls of the page. A widget without a parent gives false.
    const QWidget* parent = widget->parentWidget();
    return parent == &window || qobject_cast<const QGroupBox*>(parent) ||
           (parent && parent->metaObject() == &QFrame::staticMetaObject);
}

// isVisibleTo asks whether the control would show if the window did. Controls the page has hidden
// are left out, so their leftover geometry cannot count as an overlap.
QList<QWidget*> ShownControls(QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (IsPagePart(widget, window) && widget->isVisibleTo(&window)) controls << widget;
    return controls;
}

// Gives the class name and up to 40 characters of the text, for fault messages. A widget that is
// none of the three kinds gets empty quotes.
QString Describe(const QWidget* widget) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40));
}

// What of the control's text does not show, or an empty text when all does.
QString CutOff(const QWidget* widget) {
    QSize needed;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty()) return {};
        // A wrapped label adapts to any width, so only the height its text takes at the present
        // width counts, and the needed width is left at 0. If heightForWidth(300) is 60 and the
        // label is 300 x 40, the fault reads "needs 0 x 60, has 300 x 40". An unwrapped label
        // needs its full size hint.
        needed = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
    } else if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QGroupBox*>(widget)) {
        // For buttons and group boxes the minimum size hint already takes in the text or title
        // together with the frame around it.
        needed = widget->minimumSizeHint();
    } else {
        // Other controls, such as edit boxes, are not judged here; LayoutFaults still checks their
        // position and overlap.
        return {};
    }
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
    // Geometry is read as it stands, so the page's layout must have been applied before this is
    // called.
    const QList<QWidget*> controls = ShownControls(window);
    QStringList faults;
    for (QWidget* control : controls) {
        if (QString cut = CutOff(control); !cut.isEmpty()) faults << cut;
        // A control in a group box has a position relative to that box, so it is mapped to the
        // page before the comparison.
        const QRect placed(control->mapTo(&window, QPoint(0, 0)), control->size());
        if (!window.rect().contains(placed)) faults << Describe(control) + " lies outside the page";
    }
    // Starting j at i + 1 takes each pair once and never sets a control against itself.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            // geometry() is relative to the parent, so only siblings can be compared. This also
            // keeps a group box from being reported as covering its own contents. Controls that
            // merely touch do not intersect: one covering x 0 to 99 and the next starting at 100
            // are fine.
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << Describe(a) + " overlaps " + Describe(b);
        }
    return faults;
}

// Answers for two texts of one page, as a loaded translation would.
class CTestTranslator : public QTranslator {
public:
    // The context is the class name the text was looked up under. A null string means "no
    // translation", and Qt then falls back to the source text, so all other texts stay as they
    // are.
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "CKestrelleSetNameP") != 0) return {};
        if (qstrcmp(sourceText, "Specify profile name:") == 0) return QStringLiteral("Profilname angeben:");
        if (qstrcmp(sourceText, "Profile Name") == 0) return QStringLiteral("Profilname");
        return {};
    }
    // The base class reports itself empty when no translation file is loaded, and
    // installTranslator returns false for an empty translator. This override is what lets the
    // install succeed.
    bool isEmpty() const override { return false; }
};

}  // namespace

// Qt Test calls a function ending in _data first, then runs the function of the same name once for
// each row it added. The rows hold plain indexes and numbers, and the pages are built inside the
// test itself.
class TestPageForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        testing::EnableTestMode(true);
        kestrelle::res::InitResources();
        // Kept before any test changes the application font, as the base for every scale and the
        // value cleanup restores.
        m_font = QApplication::font();
    }
    // Runs after every row, also after a failed one. Tests that set no font of their own rely on
    // finding the usual one here.
    void cleanup() {
        QApplication::setFont(m_font);
        testing::TakeShownMessages();
    }

    void largerFontsCutNothingOff_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<double>("scale");
        // Ten pages at three scales make 30 rows. %g drops needless zeros, so the names read "item
        // at 1x" and "item at 1.5x".
        for (int i = 0; i < int(std::size(kPages)); ++i)
            for (double scale : {1.0, 1.5, 2.0}) QTest::addRow("%s at %gx", kPages[i].name, scale) << i << scale;
    }
    void largerFontsCutNothingOff() {
        QFETCH(int, page);
        QFETCH(double, scale);
        QFont font = m_font;
        // Scaled from the saved font, so rows do not build on each other: 10 points at 1.5 gives
        // 15. The saved font must have a point size, since pointSizeF is -1 for a font set in
        // pixels.
        font.setPointSizeF(m_font.pointSizeF() * scale);
        // Set before the page is made, so its controls are created and laid out with the larger
        // font.
        QApplication::setFont(font);
        const std::unique_ptr<CPropertyPage> shown = kPages[page].make();
        ShowPage(*shown, [&](CPropertySheet&, QWidget& window) {
            // Shows that the larger font really reached the page; otherwise the checks below would
            // only measure the usual size again.
            QCOMPARE(window.font().pointSizeF(), font.pointSizeF());
            // A page with no controls would have no layout faults either, so at least two must be
            // there for the result to mean something.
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
        // The order in the list is the order of the tabs. The password page comes second here, so
        // it starts out behind another tab.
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
        // Declared before the sheet and therefore destroyed after it, so the sheet never outlasts
        // the pages it points to.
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
        // Filled inside the answer but checked after DoModal, so a layout fault on one tab neither
        // hides those on later tabs nor leaves the sheet before it is cancelled.
        QStringList faults;
        testing::QueueSheetAnswer([&](CPropertySheet& shown) {
            for (int i = 0; i < shown.PageCount(); ++i) {
                QVERIFY(shown.SetActivePage(i));
                // Qt normally applies a changed layout when it next handles events. Activating it
                // here does so at once; without it the measurements could use positions from
                // before the tab change.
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

    // On a 1366 x 768 screen, at the usual font and half as large again,
    // every sheet and its OK and Cancel lie within the screen, whichever of
    // its tabs is shown, and nothing on a tab is cut off.
    void everySheetFitsASmallScreen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("scale");
        // Twelve sheets at two scales make 24 rows, each named after its sheet, such as "open
        // profile at 1.5x".
        for (int i = 0; i < int(std::size(kSheets)); ++i)
            for (double scale : {1.0, 1.5}) QTest::addRow("%s at %gx", kSheets[i].name, scale) << i << scale;
    }
    void everySheetFitsASmallScreen() {
        QFETCH(int, kind);
        QFETCH(double, scale);
        QFont font = m_font;
        font.setPointSizeF(m_font.pointSizeF() * scale);
        QApplication::setFont(font);
        // The vector must stay declared ahead of the sheet, so that the pages live until the sheet
        // is gone.
        const std::vector<std::unique_ptr<CPropertyPage>> pages = kSheets[kind].pages();
        CPropertySheet sheet(QStringLiteral("Forms"));
        for (const auto& page : pages) sheet.AddPage(page.get());
        QStringList faults;
        testing::QueueSheetAnswer([&](CPropertySheet& shown) {
            for (int i = 0; i < shown.PageCount(); ++i) {
                QVERIFY(shown.SetActivePage(i));
                shown.layout()->activate();
                const QString tab = shown.Page(i)->Caption();
                // The sheet is measured again on each tab, because its size hint and the place of
                // its buttons may depend on the page shown.
                for (const QString& fault : OffScreen(shown)) faults << QStringLiteral("%1: %2").arg(tab, fault);
                for (const QString& fault : LayoutFaults(*shown.Page(i)))
                    faults << QStringLiteral("%1: %2").arg(tab, fault);
            }
            shown.PressCancel();
        });
        sheet.DoModal();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The backup advice shows once on a password page, whether the
    // description gives it or the page's note does, and however the page is
    // reached (first shown, or from another tab).
    void backupAdviceShowsOnce_data() {
        // The rows cover both sources of the advice. In the two master password rows the
        // description holds it and the note is cleared; in the admin row the description lacks it,
        // the note stays, and the one match must come from there.
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("besideNamePage");
        QTest::addRow("master password, own sheet") << QString::fromUtf8(kMasterDescription) << false;
        QTest::addRow("master password, after the name") << QString::fromUtf8(kMasterDescription) << true;
        QTest::addRow("admin password") << QString::fromUtf8(kAdminDescription) << false;
    }
    void backupAdviceShowsOnce() {
        QFETCH(QString, description);
        QFETCH(bool, besideNamePage);
        CKestrelleSetNameP name;
        CKestrelleSetPWDP password;
        password.m_bHideOldPassword = true;
        password.m_strDescription = description;
        // A caller whose description gives the advice clears the note.
        if (description.contains(QStringLiteral("backup the master password"))) password.m_strNote.clear();
        CPropertySheet sheet(QStringLiteral("Forms"));
        if (besideNamePage) sheet.AddPage(&name);
        sheet.AddPage(&password);
        // Stays at -1 if the answer never runs, which the final comparison tells apart from a page
        // that ran but showed the advice no times.
        int shownAdvice = -1;
        testing::QueueSheetAnswer([&](CPropertySheet& shown) {
            // The password page is added last in either case, so it is index 0 on its own and
            // index 1 after the name page.
            QVERIFY(shown.SetActivePage(shown.PageCount() - 1));
            shownAdvice = 0;
            // Only visible labels count, so a note that is hidden but still holds its text does
            // not raise the number.
            for (QLabel* label : password.findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(QStringLiteral("backup the master password")))
                    ++shownAdvice;
            QVERIFY2(LayoutFaults(password).isEmpty(), qPrintable(LayoutFaults(password).join("; ")));
            shown.PressCancel();
        });
        sheet.DoModal();
        QCOMPARE(shownAdvice, 1);
    }

    // The check itself finds a label too small for its text.
    void cutOffTextIsFound() {
        // The label does not wrap, so CutOff compares its full size hint. With a hint of 240 x 16
        // the first resize leaves 120 x 16, which is too narrow; the second gives exactly 240 x
        // 16, and an equal size counts as enough.
        QLabel label(QStringLiteral("A text far too long for the room it has"));
        label.resize(label.sizeHint().width() / 2, label.sizeHint().height());
        QVERIFY(!CutOff(&label).isEmpty());
        label.resize(label.sizeHint());
        QVERIFY(CutOff(&label).isEmpty());
    }

    void translationReachesThePage() {
        // Installed before the page is made, so every text the page looks up, at construction or
        // when shown, passes through it.
        CTestTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        CKestrelleSetNameP page;
        QStringList labels;
        QString tab;
        // The sheet is local to ShowPage and gone when it returns, so the label texts and the tab
        // title are copied out while it is still open.
        ShowPage(page, [&](CPropertySheet& sheet, QWidget& window) {
            for (QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
            auto* tabs = sheet.findChild<QTabWidget*>();
            tab = tabs->tabText(0);
        });
        // Removed before the checks, so that the last one sees the page without a translation. The
        // same page object then gives its English caption again, which requires Caption() to look
        // its text up on each call and not keep the translated one.
        QCoreApplication::removeTranslator(&translator);
        QVERIFY2(labels.contains(QStringLiteral("Profilname angeben:")), qPrintable(labels.join('|')));
        // Guards against a second label that still shows the source text next to the translated
        // one.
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
            // Goes through all children and not only the shown ones, so a control that the page
            // hides in this setup needs a name as well.
            for (QWidget* control : window.findChildren<QWidget*>()) {
                // A control counts as input when the Tab key can reach it. The policy is a set of
                // flags, so the bit is tested: Qt::StrongFocus includes it, Qt::ClickFocus alone
                // does not.
                if (!IsPagePart(control, window) || !(control->focusPolicy() & Qt::TabFocus)) continue;
                ++inputs;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                // A control with no accessible interface counts as nameless, and so does one whose
                // name is only spaces.
                if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << QString::fromLatin1(control->metaObject()->className());
            }
            // Keeps a page on which no input control was found from passing merely because the
            // list of nameless ones is empty.
            if (qstrcmp(kPages[page].name, "about") != 0) QVERIFY(inputs >= 1);  // about has a link only
            QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
        });
    }

    // A box that takes a master or admin password hides what is typed.
    void passwordBoxesHideTheirText() {
        // The edit boxes are read inside the check, after ShowPage has made sure that the page is
        // loaded.
        CKestrellePWDP open;
        ShowPage(open,
                 [&](CPropertySheet&, QWidget&) { QCOMPARE(open.m_editPassword->echoMode(), QLineEdit::Password); });
        CKestrelleSetPWDP change;
        ShowPage(change, [&](CPropertySheet&, QWidget&) {
            // All three boxes are checked, the old password included.
            for (QLineEdit* edit : {change.m_editOld, change.m_editNew, change.m_editReenter})
                QCOMPARE(edit->echoMode(), QLineEdit::Password);
        });
    }

private:
    // The application font as it was before any test. It is set once in initTestCase and must not
    // be changed afterwards, since every scale is worked out from it.
    QFont m_font;
};

// Provides main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPageForms)
#include "test_page_forms.moc"
