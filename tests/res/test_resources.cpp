// The resource data checked as a whole: every command the user can reach has
// its prompt, menus and accelerators agree, dialog layouts fit, icons render,
// and the texts users read are the program's exact wording.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <functional>
#include <map>
#include <set>

#include "platform/DialogBuilder.h"
#include "platform/Resources.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

using namespace kestrelle;
using namespace kestrelle::res;
using platform::ControlKind;
using platform::DialogTemplate;
using platform::MenuItemTemplate;

namespace {

// Commands that deliberately have no prompt string.
const std::set<int> kCommandsWithoutPrompt{ID_APP_PREFERENCES, ID_FILE_EXPORT, ID_VIEW_SORT_NONE, ID_VIEW_SORT_AZ,
                                           ID_VIEW_SORT_ZA};

void ForEachItem(const std::vector<MenuItemTemplate>& items,
                 const std::function<void(const MenuItemTemplate&)>& visit) {
    for (const MenuItemTemplate& item : items) {
        visit(item);
        ForEachItem(item.popup, visit);
    }
}

QString MenuText(const MenuItemTemplate& item) { return QString::fromUtf8(item.text); }

QChar Mnemonic(const QString& text) {
    const QString label = text.section(QLatin1Char('\t'), 0, 0);
    for (int i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == QLatin1Char('&')) {
            if (label[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return label[i + 1].toLower();
        }
    }
    return {};
}

// The key text of a menu entry as QKeySequence understands it.
QKeySequence MenuKey(const QString& keyText) {
    static const std::map<QString, QString> kAliases{{"Insert", "Ins"}, {"Enter", "Return"}};
    auto it = kAliases.find(keyText);
    return QKeySequence::fromString(it == kAliases.end() ? keyText : it->second, QKeySequence::PortableText);
}

std::vector<int> MenuIds() { return {IDR_MAINFRAME, IDR_KESTRELLE_TYPE, IDR_TRAY_MENU}; }
std::vector<int> DialogIds() { return {IDD_NEED_PASSWORD, IDD_SET_PASSWORD, IDD_PROFILE_NAME}; }

QImage Render(const QString& path, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

int OpaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

}  // namespace

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        res::RegisterAll();
        res::RegisterAll();  // a second call must not break anything
    }

    void everyReachableCommandHasItsPrompt() {
        std::set<int> commands;
        for (int menuId : MenuIds()) {
            const auto* menu = platform::FindMenuTemplate(menuId);
            QVERIFY2(menu, qPrintable(QString("menu %1").arg(menuId)));
            ForEachItem(menu->items, [&](const MenuItemTemplate& item) {
                if (item.command) commands.insert(item.command);
            });
        }
        const auto* accelerators = platform::FindAccelerators(IDR_ACCELERATORS);
        QVERIFY(accelerators);
        for (const auto& accelerator : *accelerators) commands.insert(accelerator.command);
        std::set<int> toolbarCommands;
        const auto* toolbar = platform::FindToolbarTemplate(IDR_TOOLBAR);
        QVERIFY(toolbar);
        for (const auto& button : toolbar->buttons)
            if (button.command) toolbarCommands.insert(button.command);
        commands.insert(toolbarCommands.begin(), toolbarCommands.end());

        for (int command : commands) {
            const QString text = platform::LoadResString(command);
            if (kCommandsWithoutPrompt.count(command)) {
                QVERIFY2(!platform::HasResString(command), qPrintable(QString::number(command)));
                continue;
            }
            const QStringList lines = text.split(QLatin1Char('\n'));
            QVERIFY2(!lines.first().trimmed().isEmpty(), qPrintable(QString("no prompt for %1").arg(command)));
            if (toolbarCommands.count(command))
                QVERIFY2(lines.size() == 2 && !lines[1].isEmpty(),
                         qPrintable(QString("no tooltip for toolbar command %1").arg(command)));
        }
        // The recent-file entries are filled in at run time, each with the same prompt.
        for (int i = 0; i < kRecentFileCount; ++i)
            QCOMPARE(platform::LoadResString(ID_FILE_MRU_FILE1 + i), QString("Open this profile"));
    }

    void menuMnemonicsAreUniqueAmongSiblings() {
        std::function<void(const std::vector<MenuItemTemplate>&, const QString&)> check =
            [&](const std::vector<MenuItemTemplate>& items, const QString& where) {
                QSet<QChar> seen;
                for (const MenuItemTemplate& item : items) {
                    if (!item.text) {
                        QVERIFY2(item.command == 0 && item.popup.empty(), qPrintable(where));
                        continue;
                    }
                    QVERIFY2(item.command != 0 || !item.popup.empty(),
                             qPrintable(where + ": " + MenuText(item) + " does nothing"));
                    const QChar mnemonic = Mnemonic(MenuText(item));
                    if (!mnemonic.isNull()) {
                        QVERIFY2(!seen.contains(mnemonic),
                                 qPrintable(where + ": mnemonic used twice: " + MenuText(item)));
                        seen.insert(mnemonic);
                    }
                    check(item.popup, where + " > " + MenuText(item));
                }
            };
        for (int menuId : MenuIds()) check(platform::FindMenuTemplate(menuId)->items, QString::number(menuId));
    }

    // The key text shown in a menu must be a key that really runs the command;
    // the one documented exception is Go To, whose Ctrl+G has no accelerator.
    void menuKeyTextsMatchTheAcceleratorTable() {
        std::map<int, QList<QKeySequence>> keysOf;
        for (const auto& accelerator : *platform::FindAccelerators(IDR_ACCELERATORS))
            keysOf[accelerator.command].append(QKeySequence::fromString(accelerator.keys, QKeySequence::PortableText));

        int checked = 0;
        for (int menuId : MenuIds()) {
            ForEachItem(platform::FindMenuTemplate(menuId)->items, [&](const MenuItemTemplate& item) {
                if (!item.text || !item.command) return;
                const QString text = MenuText(item);
                if (!text.contains(QLatin1Char('\t'))) return;
                const QString keyText = text.section(QLatin1Char('\t'), 1);
                const QKeySequence key = MenuKey(keyText);
                QVERIFY2(key.count() == 1, qPrintable(text));
                if (item.command == ID_ITEM_GOTO) {
                    QVERIFY(!keysOf.count(ID_ITEM_GOTO));
                    return;
                }
                QVERIFY2(
                    keysOf[item.command].contains(key),
                    qPrintable(QString("menu shows %1 but the key does not run %2").arg(keyText).arg(item.command)));
                ++checked;
            });
        }
        QVERIFY(checked >= 15);
    }

    void acceleratorKeysAreValidAndUnique() {
        QSet<QKeySequence> seen;
        for (const auto& accelerator : *platform::FindAccelerators(IDR_ACCELERATORS)) {
            const QKeySequence key = QKeySequence::fromString(accelerator.keys, QKeySequence::PortableText);
            QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, accelerator.keys);
            QVERIFY2(!seen.contains(key), accelerator.keys);
            seen.insert(key);
        }
        // Ctrl+P copies the password; it is not a print key here.
        const auto& table = *platform::FindAccelerators(IDR_ACCELERATORS);
        const auto ctrlP =
            std::find_if(table.begin(), table.end(), [](const auto& a) { return QByteArray(a.keys) == "Ctrl+P"; });
        QVERIFY(ctrlP != table.end());
        QCOMPARE(ctrlP->command, ID_ITEM_PASSWORD_TO_CLIPBOARD);
    }

    void toolbarHasItsButtonsInOrder() {
        const auto* toolbar = platform::FindToolbarTemplate(IDR_TOOLBAR);
        QVERIFY(toolbar);
        std::vector<int> commands;
        for (const auto& button : toolbar->buttons) {
            commands.push_back(button.command);
            QCOMPARE(button.dropDown, button.command == ID_ITEM_PASSWORD_TO_CLIPBOARD);
        }
        const std::vector<int> expected{ID_FILE_NEW,
                                        ID_FILE_OPEN,
                                        ID_FILE_SAVE,
                                        0,
                                        ID_ITEM_ADD,
                                        ID_ITEM_DELETE,
                                        ID_ITEM_MODIFY,
                                        0,
                                        ID_ITEM_PASSWORD_TO_CLIPBOARD,
                                        ID_ITEM_GOTO,
                                        0,
                                        ID_FILE_PRINT,
                                        0,
                                        ID_HELP_INDEX,
                                        ID_APP_EXIT};
        QVERIFY(commands == expected);
    }

    void toolbarIconsRenderInBothStates() {
        const auto* toolbar = platform::FindToolbarTemplate(IDR_TOOLBAR);
        QSet<QByteArray> distinctImages;
        for (const auto& button : toolbar->buttons) {
            if (!button.command) {
                QVERIFY(!button.iconNormal && !button.iconHot);
                continue;
            }
            const QString normalPath = QString::fromUtf8(button.iconNormal);
            const QString hotPath = QString::fromUtf8(button.iconHot);
            for (const QString& path : {normalPath, hotPath}) {
                QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
                QVERIFY2(!QIcon(path).isNull(), qPrintable(path));
                const QImage image = Render(path, toolbar->buttonSize);
                // A visible drawing that leaves some of its square transparent.
                const int opaque = OpaquePixels(image);
                QVERIFY2(opaque > 32 * 32 / 5 && opaque < 32 * 32, qPrintable(path));
            }
            const QImage normal = Render(normalPath, 32);
            const QImage hot = Render(hotPath, 32);
            QVERIFY2(normal != hot, qPrintable(hotPath + " looks the same as the normal icon"));
            const QByteArray bits(reinterpret_cast<const char*>(normal.constBits()), normal.sizeInBytes());
            QVERIFY2(!distinctImages.contains(bits), qPrintable(normalPath + " duplicates another button"));
            distinctImages.insert(bits);
        }
    }

    void programAndProfileIconsLoad() {
        for (int id : {IDI_APPLICATION_ICON, IDI_PROFILE_ICON}) {
            const QIcon icon = platform::LoadResIcon(id);
            QVERIFY2(!icon.isNull(), qPrintable(QString::number(id)));
            for (int size : {16, 32, 64}) {
                const QPixmap pixmap = icon.pixmap(size, size);
                QCOMPARE(pixmap.width(), size);
                QVERIFY(OpaquePixels(pixmap.toImage()) > size * size / 4);
            }
        }
        QVERIFY(platform::LoadResIcon(IDI_APPLICATION_ICON).pixmap(32).toImage() !=
                platform::LoadResIcon(IDI_PROFILE_ICON).pixmap(32).toImage());
    }

    void dialogControlsHaveUniqueIdsAndFitTheDialog() {
        for (int dialogId : DialogIds()) {
            const DialogTemplate* dialog = platform::FindDialogTemplate(dialogId);
            QVERIFY2(dialog, qPrintable(QString::number(dialogId)));
            QCOMPARE(dialog->id, dialogId);
            QCOMPARE(dialog->cx, kPageWidthDlu);
            QCOMPARE(dialog->cy, kPageHeightDlu);
            QCOMPARE(QByteArray(dialog->fontFace), QByteArray("Verdana"));
            QCOMPARE(dialog->pointSize, 8);
            QSet<int> ids;
            const QRect page(0, 0, dialog->cx, dialog->cy);
            for (const auto& control : dialog->controls) {
                const QRect rect(control.x, control.y, control.cx, control.cy);
                const QString what =
                    QString("dialog %1 control %2 \"%3\"").arg(dialogId).arg(control.id).arg(control.text);
                QVERIFY2(page.contains(rect), qPrintable(what + " lies outside the dialog"));
                if (control.id != IDC_STATIC) {
                    QVERIFY2(!ids.contains(control.id), qPrintable(what + " repeats an id"));
                    ids.insert(control.id);
                }
            }
            // Controls other than group boxes must not cover each other.
            for (size_t i = 0; i < dialog->controls.size(); ++i)
                for (size_t j = i + 1; j < dialog->controls.size(); ++j) {
                    const auto& a = dialog->controls[i];
                    const auto& b = dialog->controls[j];
                    if (a.kind == ControlKind::GroupBox || b.kind == ControlKind::GroupBox) continue;
                    QVERIFY2(
                        !QRect(a.x, a.y, a.cx, a.cy).intersects(QRect(b.x, b.y, b.cx, b.cy)),
                        qPrintable(QString("dialog %1: \"%2\" overlaps \"%3\"").arg(dialogId).arg(a.text, b.text)));
                }
        }
    }

    // Built as the user sees them: label texts, wrapped at their width, fit
    // their height (or the user reads half a sentence), and one-line edits are
    // tall enough for their text.
    void builtPagesShowTheirWholeTexts() {
        for (int dialogId : DialogIds()) {
            const DialogTemplate* dialog = platform::FindDialogTemplate(dialogId);
            platform::CDialogWidget page(*dialog);
            const platform::DialogBaseUnits& units = page.BaseUnits();
            QVERIFY(units.cx > 0 && units.cy > 0);
            QCOMPARE(page.size(), QSize(units.ToPixelsX(dialog->cx), units.ToPixelsY(dialog->cy)));
            for (const auto& control : dialog->controls) {
                if (control.id != IDC_STATIC)
                    QVERIFY2(page.Item(control.id), qPrintable(QString("%1/%2").arg(dialogId).arg(control.id)));
            }
            const auto labels = page.findChildren<QLabel*>();
            QVERIFY(!labels.isEmpty());
            for (const QLabel* label : labels) {
                if (label->text().isEmpty()) continue;
                const int needed = label->heightForWidth(label->width());
                QVERIFY2(needed <= label->height() + 1, qPrintable(QString("dialog %1: \"%2\" needs %3 px, has %4")
                                                                       .arg(dialogId)
                                                                       .arg(label->text())
                                                                       .arg(needed)
                                                                       .arg(label->height())));
            }
            for (const QLineEdit* edit : page.findChildren<QLineEdit*>())
                QVERIFY2(edit->height() >= edit->fontMetrics().height() + 2,
                         qPrintable(QString("dialog %1: an edit of %2 px").arg(dialogId).arg(edit->height())));
        }
    }

    void passwordPagesHaveTheirControls() {
        struct Expect {
            int dialog;
            int control;
            ControlKind kind;
            bool password;
        };
        const Expect expected[] = {
            {IDD_NEED_PASSWORD, IDC_PWD_PASSWORD, ControlKind::Edit, true},
            {IDD_NEED_PASSWORD, IDC_PWD_PROFILE_NAME, ControlKind::Static, false},
            {IDD_NEED_PASSWORD, IDC_PWD_PROMPT, ControlKind::Static, false},
            {IDD_NEED_PASSWORD, IDC_PWD_NAME_GROUP, ControlKind::GroupBox, false},
            {IDD_SET_PASSWORD, IDC_SETPWD_NEW, ControlKind::Edit, true},
            {IDD_SET_PASSWORD, IDC_SETPWD_REENTER, ControlKind::Edit, true},
            {IDD_SET_PASSWORD, IDC_SETPWD_OLD, ControlKind::Edit, true},
            {IDD_SET_PASSWORD, IDC_SETPWD_OLD_LABEL, ControlKind::Static, false},
            {IDD_SET_PASSWORD, IDC_SETPWD_DESCRIPTION, ControlKind::Static, false},
            {IDD_SET_PASSWORD, IDC_SETPWD_NOTE, ControlKind::Static, false},
            {IDD_PROFILE_NAME, IDC_SETNAME_NAME, ControlKind::Edit, false},
        };
        for (const Expect& e : expected) {
            const DialogTemplate* dialog = platform::FindDialogTemplate(e.dialog);
            const auto it = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                         [&](const auto& c) { return c.id == e.control; });
            QVERIFY2(it != dialog->controls.end(), qPrintable(QString("%1/%2").arg(e.dialog).arg(e.control)));
            QVERIFY(it->kind == e.kind);
            QCOMPARE(bool(it->style & platform::Password), e.password);
            if (e.kind == ControlKind::Edit) QVERIFY(it->style & platform::TabStop);
        }
        // The profile name on the password page is centred.
        const auto& pwd = platform::FindDialogTemplate(IDD_NEED_PASSWORD)->controls;
        QVERIFY(std::find_if(pwd.begin(), pwd.end(), [](const auto& c) {
                    return c.id == IDC_PWD_PROFILE_NAME && (c.style & platform::AlignCenter);
                }) != pwd.end());
    }

    void theProgramsWordingIsExact_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        const std::pair<int, const char*> rows[] = {
            {IDS_DOC_TEMPLATE,
             "MustBESET\nProfile\nKestrelle\nKestrelle Profile(*.KSF)\n.KSF\nKSTL\nKestrelle Profile"},
            {IDS_MAINFRAME_TITLE, "Kestrelle"},
            {IDS_APP_TITLE, "Kestrelle"},
            {IDS_OPEN_PROFILE, "Open Profile"},
            {IDS_SET_MASTER_PASSWORD, "Set Master Password"},
            {IDS_CREATE_NEW_PROFILE, "Create New Profile"},
            {IDS_SET_PROFILE_NAME, "Set Profile Name"},
            {IDS_PASSWORDS_MISMATCH, "The new passwords you entered do not match, please try again."},
            {IDS_ITEMS_COLUMN, "Items"},
            {IDS_ITEM_COUNT, "%d Items"},
            {IDS_ENTER_ADMIN_PASSWORD, "Kestrelle - Enter Admin Password"},
            {IDS_ADMIN_PASSWORD_PROMPT, "Please enter the correct admin password to continue."},
            {IDS_MASTER_PASSWORD_PROMPT, "Please enter the correct master password to open the profile."},
            {IDS_MASTER_PASSWORD_DESCRIPTION,
             "The master password is for protecting the profile itself.\n\nPlease always backup the master "
             "password in safe place, there is no chance to get the password back if you lost it."},
            {IDS_WRONG_OLD_PASSWORD,
             "Can not change the master password for this profile, the old password you entered is incorrect. "},
            {IDS_ADD_ITEM, "Add Item"},
            {IDS_EDIT_ITEM, "Edit Item"},
            {IDS_FIND_ITEM, "Find Item"},
            {IDS_GENERATE_PASSWORD, "Generate A Password"},
            {IDS_SETTINGS_CAPTION, "Kestrelle Settings"},
            {IDS_ABOUT_CAPTION, "About"},
            {IDS_SET_ADMIN_PASSWORD, "Set Admin Password"},
            {IDS_EXPORT_PROFILE, "Export Profile"},
            {IDS_RESULT_LENGTH, "Result: (Length=%d)"},
            {IDS_NO_DESCRIPTION, "You have not specify the description of the item."},
            {IDS_CONFIRM_DELETE, "Are you sure you want to delete the selected item(s)?"},
            {IDS_DEFAULT_VERSION, "Version 1.1"},
            {IDS_WRONG_ADMIN_PASSWORD,
             "The password you entered is incorrect. You will not be allowed to use the software without correct "
             "admin password."},
            {IDS_ADMIN_PASSWORD_DESCRIPTION,
             "Admin password is the password that will protect the software. If you enabled it, users will be asked "
             "for the correct admin password when run the software, or restore the main window of the software."},
            {IDS_FW_MAX_CHARS, "Please enter no more than %1 characters."},
            {ID_INDICATOR_CAPS, "CAP"},
            {ID_INDICATOR_NUM, "NUM"},
            {ID_INDICATOR_SCRL, "SCRL"},
            {ID_ITEM_PASSWORD_TO_CLIPBOARD,
             "Copy the password in the selected item to clipboard\nPassword to clipboard"},
            {ID_WINDOW_TILE, "Arrange windows as non-overlapping tiles\nTile Windows"},
        };
        for (const auto& [id, text] : rows)
            QTest::newRow(qPrintable(QString::number(id))) << id << QString::fromUtf8(text);
    }
    void theProgramsWordingIsExact() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(platform::LoadResString(id), text);
    }

    // Menus as the user reads them: "Popup>Entry=command", "-" for separators.
    void menusReadAsDocumented_data() {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QStringList>("entries");
        const QStringList help{"&Help>&Help\tF1=57666", "&Help>Ti&p of the Day...=105", "&Help>&Web Site=32791",
                               "&Help>-", "&Help>&About...=57664"};
        QTest::newRow("128") << IDR_MAINFRAME
                             << (QStringList{"&File>&New...\tCtrl+N=57600", "&File>&Open...\tCtrl+O=57601", "&File>-",
                                             "&File>P&rint Setup...=57606", "&File>-", "&File>Recent File=57616",
                                             "&File>-", "&File>Preferences...=32790", "&File>-", "&File>E&xit=57665",
                                             "&View>&Toolbar=59392", "&View>&Status Bar=59393"} +
                                 help);
        QTest::newRow("129") << IDR_KESTRELLE_TYPE
                             << (QStringList{"&File>&New...\tCtrl+N=57600",
                                             "&File>&Open...\tCtrl+O=57601",
                                             "&File>&Close=57602",
                                             "&File>&Save\tCtrl+S=57603",
                                             "&File>Save &As...=57604",
                                             "&File>-",
                                             "&File>Pass&word...=32781",
                                             "&File>Prof&ile Name...=32782",
                                             "&File>-",
                                             "&File>&Export...=32798",
                                             "&File>&Print...=57607",
                                             "&File>Print Pre&view...=57609",
                                             "&File>P&rint Setup...=57606",
                                             "&File>-",
                                             "&File>Recent File=57616",
                                             "&File>-",
                                             "&File>Preferences...=32790",
                                             "&File>-",
                                             "&File>E&xit=57665",
                                             "&Edit>Cu&t\tCtrl+X=57635",
                                             "&Edit>&Copy>&Copy\tCtrl+C=57634",
                                             "&Edit>&Copy>&Password to Clipboard\tCtrl+P=32783",
                                             "&Edit>&Copy>User name to Clipboard\tCtrl+I=32797",
                                             "&Edit>&Paste\tCtrl+V=57637",
                                             "&Edit>&Delete\tDel=32774",
                                             "&Edit>-",
                                             "&Edit>Select A&ll\tCtrl+A=57642",
                                             "&Edit>-",
                                             "&Edit>&Add...\tInsert=32773",
                                             "&Edit>&Modify...\tEnter=32775",
                                             "&Edit>-",
                                             "&Edit>&Find...\tCtrl+F=57636",
                                             "&Edit>Find &Next\tF3=32787",
                                             "&Edit>-",
                                             "&Edit>&Go To\tCtrl+G=32789",
                                             "&View>&Toolbar=59392",
                                             "&View>&Status Bar=59393",
                                             "&View>-",
                                             "&View>S&ort>&None=32788",
                                             "&View>S&ort>&A-Z Sort Order=32784",
                                             "&View>S&ort>&Z-A Sort Order=32785",
                                             "&View>&Font...=32795",
                                             "&Window>&New Window=57648",
                                             "&Window>&Cascade=57650",
                                             "&Window>&Tile=57651",
                                             "&Window>&Arrange Icons=57649"} +
                                 help);
        QTest::newRow("146") << IDR_TRAY_MENU << QStringList{"Tray>&Restore Main Window=32796"};
    }
    void menusReadAsDocumented() {
        QFETCH(int, menuId);
        QFETCH(QStringList, entries);
        QStringList actual;
        std::function<void(const std::vector<MenuItemTemplate>&, const QString&)> flatten =
            [&](const std::vector<MenuItemTemplate>& items, const QString& path) {
                for (const MenuItemTemplate& item : items) {
                    if (!item.text)
                        actual << path + "-";
                    else if (!item.popup.empty())
                        flatten(item.popup, path + MenuText(item) + ">");
                    else
                        actual << QString("%1%2=%3").arg(path, MenuText(item)).arg(item.command);
                }
            };
        flatten(platform::FindMenuTemplate(menuId)->items, QString());
        QCOMPARE(actual, entries);
    }

    void webSiteIsTheFirstLineOfItsPrompt() {
        const QStringList lines = platform::LoadResString(ID_HELP_WEB_SITE).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString::fromUtf8(kMakerWebSite));
        QVERIFY(lines[0].startsWith("https://"));
        QCOMPARE(lines[1], QString("Web Site"));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
