// SPDX-License-Identifier: GPL-3.0-or-later
// The program's declarations checked for what can go wrong: every command the
// user can reach is declared once, has its prompt and a handler or an update
// rule (or is greyed as not built yet), menus, keys and toolbar agree, icons
// render. The wording lives in the owners' command tables and the menus in
// the main frame.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <set>

#include "../doc/ProfileTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/CommandActions.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "support/TestSeams.h"

using namespace kestrelle;
using namespace kestrelle::res;
using platform::CommandSpec;
using platform::MenuEntry;

namespace {

// Commands that deliberately have no status prompt.
const std::set<int> kCommandsWithoutPrompt{ID_APP_PREFERENCES, ID_FILE_EXPORT, ID_VIEW_SORT_NONE, ID_VIEW_SORT_AZ,
                                           ID_VIEW_SORT_ZA};

// Applies f to every owner's table, in the order the main frame declares them.
template <class F>
void ForEachOwner(F f) {
    f(CKestrelleApp::Commands());
    f(CKestrelleDoc::Commands());
    f(CKestrelleView::Commands());
    f(CMainFrame::Commands());
}

std::vector<CommandSpec> AllCommands() {
    std::vector<CommandSpec> all;
    ForEachOwner([&all](const auto& table) {
        for (const auto& command : table) all.push_back(command.spec);
    });
    return all;
}

// The commands whose owner declares a handler.
std::set<int> HandledCommands() {
    std::set<int> handled;
    ForEachOwner([&handled](const auto& table) {
        for (const auto& command : table)
            if (command.run) handled.insert(command.spec.id);
    });
    return handled;
}

const CommandSpec* SpecOf(int command) {
    static const std::vector<CommandSpec> all = AllCommands();
    const auto it = std::find_if(all.begin(), all.end(), [command](const CommandSpec& s) { return s.id == command; });
    return it == all.end() ? nullptr : &*it;
}

// A menu entry's text: a popup's own, a command's from its declaration.
QString EntryText(const MenuEntry& entry) {
    if (entry.command == 0) return QString::fromUtf8(entry.text);
    const CommandSpec* spec = SpecOf(entry.command);
    return spec && spec->text ? QString::fromUtf8(spec->text) : QString();
}

bool IsSeparator(const MenuEntry& entry) { return entry.command == 0 && entry.popup.empty(); }

// The keys a command's declaration binds.
QList<QKeySequence> KeysOf(const CommandSpec& spec) {
    QList<QKeySequence> keys;
    if (spec.keys)
        for (const QString& text : QString::fromLatin1(spec.keys).split(';'))
            keys << QKeySequence::fromString(text, QKeySequence::PortableText);
    return keys;
}

void ForEachItem(const std::vector<MenuEntry>& items, const std::function<void(const MenuEntry&)>& visit) {
    for (const MenuEntry& item : items) {
        visit(item);
        ForEachItem(item.popup, visit);
    }
}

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

const std::vector<MenuEntry>& MenuOf(int menuId) { return CMainFrame::Menus().at(menuId); }

std::set<int> CommandsOfMenu(int menuId) {
    std::set<int> commands;
    ForEachItem(MenuOf(menuId), [&](const MenuEntry& item) {
        for (int i = 0; item.command && i < item.count; ++i) commands.insert(item.command + i);
    });
    return commands;
}

// A menu as the user reads it: "Popup>Entry=command" for every command.
QStringList MenuEntries(int menuId) {
    QStringList entries;
    std::function<void(const std::vector<MenuEntry>&, const QString&)> flatten =
        [&](const std::vector<MenuEntry>& items, const QString& path) {
            for (const MenuEntry& item : items) {
                if (IsSeparator(item)) continue;
                if (!item.popup.empty())
                    flatten(item.popup, path + EntryText(item) + ">");
                else
                    entries << QString("%1%2=%3").arg(path, EntryText(item)).arg(item.command);
            }
        };
    flatten(MenuOf(menuId), QString());
    return entries;
}

// Every command on a menu, the toolbar or a key.
std::set<int> ReachableCommands() {
    std::set<int> commands;
    for (int menuId : MenuIds()) {
        const std::set<int> ofMenu = CommandsOfMenu(menuId);
        commands.insert(ofMenu.begin(), ofMenu.end());
    }
    for (int command : CMainFrame::ToolbarCommands())
        if (command) commands.insert(command);
    for (const CommandSpec& spec : AllCommands())
        if (spec.keys) commands.insert(spec.id);
    return commands;
}

// Commands on the menus, keys or toolbar whose work is still to come. Each
// has no handler yet and must be greyed wherever it shows; take a command
// off this list when its handler lands (the handler test says when).
const std::set<int> kNotBuiltYet{};  // every command has its handler now

// Keys the program binds but never enables:
// they do nothing by design (and so have no handler), and stay greyed.
const std::set<int> kKeysNeverEnabled{ID_NEXT_PANE, ID_PREV_PANE};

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
        res::InitResources();
        res::InitResources();  // a second call must not break anything
    }

    // Each command is declared by one owner, once.
    void everyCommandIsDeclaredOnce() {
        std::set<int> seen;
        for (const CommandSpec& spec : AllCommands())
            QVERIFY2(seen.insert(spec.id).second, qPrintable(QString("%1 is declared twice").arg(spec.id)));
    }

    void everyReachableCommandHasItsPrompt() {
        std::set<int> toolbarCommands;
        for (int command : CMainFrame::ToolbarCommands())
            if (command) toolbarCommands.insert(command);
        for (int command : ReachableCommands()) {
            const CommandSpec* spec = SpecOf(command);
            QVERIFY2(spec, qPrintable(QString("%1 is not declared").arg(command)));
            if (kCommandsWithoutPrompt.count(command)) {
                QVERIFY2(!spec->prompt, qPrintable(QString::number(command)));
                continue;
            }
            QVERIFY2(spec->prompt && !QString(spec->prompt).trimmed().isEmpty(),
                     qPrintable(QString("no prompt for %1").arg(command)));
            if (toolbarCommands.count(command))
                QVERIFY2(spec->tip && *spec->tip && spec->icon,
                         qPrintable(QString("no tooltip or image for toolbar command %1").arg(command)));
        }
        // The recent-file entries are filled in at run time, each with the same prompt.
        QVERIFY(SpecOf(RecentFileCommand(0))->prompt);
        for (int i = 1; i < kRecentFileCount; ++i) {
            QVERIFY(SpecOf(RecentFileCommand(i)));
            QCOMPARE(QString(SpecOf(RecentFileCommand(i))->prompt), QString(SpecOf(RecentFileCommand(0))->prompt));
        }
    }

    void menuMnemonicsAreUniqueAmongSiblings() {
        std::function<void(const std::vector<MenuEntry>&, const QString&)> check =
            [&](const std::vector<MenuEntry>& items, const QString& where) {
                QSet<QChar> seen;
                for (const MenuEntry& item : items) {
                    if (IsSeparator(item)) continue;
                    const QString text = EntryText(item);
                    QVERIFY2(!text.isEmpty(), qPrintable(where + QString(": %1 has no text").arg(item.command)));
                    const QChar mnemonic = Mnemonic(text);
                    if (!mnemonic.isNull()) {
                        QVERIFY2(!seen.contains(mnemonic), qPrintable(where + ": mnemonic used twice: " + text));
                        seen.insert(mnemonic);
                    }
                    check(item.popup, where + " > " + text);
                }
            };
        for (int menuId : MenuIds()) check(MenuOf(menuId), QString::number(menuId));
    }

    // The key text shown in a menu must be a key that really runs the command
    // (Go To's Ctrl+G too).
    void menuKeyTextsMatchTheKeys() {
        int checked = 0;
        for (int menuId : MenuIds()) {
            ForEachItem(MenuOf(menuId), [&](const MenuEntry& item) {
                if (!item.command) return;
                const QString text = EntryText(item);
                if (!text.contains(QLatin1Char('\t'))) return;
                const QString keyText = text.section(QLatin1Char('\t'), 1);
                const QKeySequence key = MenuKey(keyText);
                QVERIFY2(key.count() == 1, qPrintable(text));
                QVERIFY2(
                    KeysOf(*SpecOf(item.command)).contains(key),
                    qPrintable(QString("menu shows %1 but the key does not run %2").arg(keyText).arg(item.command)));
                ++checked;
            });
        }
        QVERIFY(checked >= 15);
    }

    void keysAreValidAndUnique() {
        QSet<QKeySequence> seen;
        for (const CommandSpec& spec : AllCommands()) {
            for (const QKeySequence& key : KeysOf(spec)) {
                QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, spec.keys);
                QVERIFY2(!seen.contains(key), spec.keys);
                seen.insert(key);
            }
        }
        // Ctrl+P copies the password; it is not a print key here.
        QVERIFY(KeysOf(*SpecOf(ID_ITEM_PASSWORD_TO_CLIPBOARD)).contains(QKeySequence("Ctrl+P")));
    }

    // The toolbar as a row of buttons: separators only between buttons, each
    // command once and each also on the profile window's menu (so it has the
    // state and prompt of a command the user knows).
    void toolbarButtonsAreMenuCommands() {
        const std::set<int> menuCommands = CommandsOfMenu(IDR_KESTRELLE_TYPE);
        std::set<int> seen;
        bool afterSeparator = true;  // counts the start as one: no separator first
        for (int command : CMainFrame::ToolbarCommands()) {
            if (!command) {
                QVERIFY2(!afterSeparator, "a separator first or two in a row");
                afterSeparator = true;
                continue;
            }
            afterSeparator = false;
            const QString what = QString("toolbar button %1").arg(command);
            QVERIFY2(seen.insert(command).second, qPrintable(what + " appears twice"));
            QVERIFY2(menuCommands.count(command), qPrintable(what + " is on no menu"));
        }
        QVERIFY2(!afterSeparator, "a separator last");
    }

    void toolbarIconsRenderInBothStates() {
        QSet<QByteArray> distinctImages;
        for (int command : CMainFrame::ToolbarCommands()) {
            if (!command) continue;
            const QString base = QString(":/res/icons/%1").arg(QLatin1String(SpecOf(command)->icon));
            const QString normalPath = base + ".svg";
            const QString hotPath = base + "-hot.svg";
            for (const QString& path : {normalPath, hotPath}) {
                QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
                QVERIFY2(!QIcon(path).isNull(), qPrintable(path));
                const QImage image = Render(path, 32);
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
        const QString program = QStringLiteral(":/res/icons/kestrelle.svg");
        const QString profile = QStringLiteral(":/res/icons/profile.svg");
        for (const QString& path : {program, profile}) {
            const QIcon icon(path);
            QVERIFY2(!icon.isNull(), qPrintable(path));
            for (int size : {16, 32, 64}) {
                const QPixmap pixmap = icon.pixmap(size, size);
                QCOMPARE(pixmap.width(), size);
                QVERIFY(OpaquePixels(pixmap.toImage()) > size * size / 4);
            }
        }
        QVERIFY(QIcon(program).pixmap(32).toImage() != QIcon(profile).pixmap(32).toImage());
    }

    // The profile window's menu is the main window's with the profile's own
    // commands added: what the main window offers stays in the same popup and
    // order when a profile opens. No popup is empty or starts, ends or
    // doubles a separator.
    void profileMenuExtendsTheMainMenu() {
        const QStringList main = MenuEntries(IDR_MAINFRAME);
        const QStringList profile = MenuEntries(IDR_KESTRELLE_TYPE);
        qsizetype at = 0;
        for (const QString& entry : main) {
            at = profile.indexOf(entry, at);
            QVERIFY2(at >= 0, qPrintable(entry + " of the main menu is missing or out of order in the profile menu"));
            ++at;
        }
        std::function<void(const std::vector<MenuEntry>&, const QString&)> check =
            [&](const std::vector<MenuEntry>& items, const QString& where) {
                QVERIFY2(!items.empty(), qPrintable(where + " is empty"));
                QVERIFY2(!IsSeparator(items.front()) && !IsSeparator(items.back()),
                         qPrintable(where + " starts or ends with a separator"));
                for (size_t i = 0; i < items.size(); ++i) {
                    if (IsSeparator(items[i])) {
                        QVERIFY2(!IsSeparator(items[i + 1]), qPrintable(where + " has two separators in a row"));
                        continue;
                    }
                    if (!items[i].popup.empty()) check(items[i].popup, where + ">" + EntryText(items[i]));
                }
            };
        for (int menuId : MenuIds()) check(MenuOf(menuId), QString::number(menuId));
        for (int menuId : {IDR_MAINFRAME, IDR_KESTRELLE_TYPE})
            QVERIFY(MenuEntries(menuId).contains(QString("&File>Recent File=%1").arg(RecentFileCommand(0))));
    }

    // Every command a menu, the toolbar or a key can give has a handler in
    // its owner's declaration. Commands not built yet have neither and are
    // greyed wherever they show, with or without a profile window.
    void everyCommandIsHandledOrGreyed() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        qputenv("HOME", home.path().toUtf8());
        // The instance lock of the program started below, away from a running one's.
        QVERIFY(QDir(home.path()).mkdir("run"));
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home.filePath("run").toUtf8());
        platform::testing::EnableTestMode(true);

        const std::set<int> commands = ReachableCommands();
        for (const std::set<int>* list : {&kNotBuiltYet, &kKeysNeverEnabled})
            for (int command : *list)
                QVERIFY2(commands.count(command), qPrintable(QString("%1 is on no menu, toolbar or key").arg(command)));

        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            CMainFrame* frame = app.MainFrameWindow();
            QVERIFY(frame);
            const auto greyed = [&](const char* when) {
                for (const std::set<int>* list : {&kNotBuiltYet, &kKeysNeverEnabled})
                    for (int command : *list)
                        QVERIFY2(!frame->QueryCommand(command).IsEnabled(),
                                 qPrintable(QString("%1 does nothing but is enabled %2").arg(command).arg(when)));
            };
            greyed("without a profile window");

            profile_tests::AnswerNewProfile("Routes", "pw");
            QVERIFY(frame->OnCommand(ID_FILE_NEW));
            profile_tests::Settle();
            QVERIFY(frame->ActiveView());

            const std::set<int> handledCommands = HandledCommands();
            QStringList unknown, builtButListed;
            for (int command : commands) {
                const bool handled = handledCommands.count(command) > 0;
                if (kNotBuiltYet.count(command) || kKeysNeverEnabled.count(command)) {
                    if (handled) builtButListed << QString::number(command);
                } else if (!handled) {
                    unknown << QString::number(command);
                }
            }
            QVERIFY2(unknown.isEmpty(), qPrintable("commands without a handler: " + unknown.join(", ")));
            QVERIFY2(builtButListed.isEmpty(),
                     qPrintable("these have handlers now; take them off their list: " + builtButListed.join(", ")));
            greyed("with a profile window");
            app.CloseAllDocuments();
            profile_tests::Settle();
        }
        profile_tests::Settle();
    }

    void webSiteIsItsPrompt() {
        const CommandSpec* spec = SpecOf(ID_HELP_WEB_SITE);
        QCOMPARE(QString(spec->prompt), QString::fromUtf8(kMakerWebSite));
        QVERIFY(QString(spec->prompt).startsWith("https://"));
        QCOMPARE(QString(spec->tip), QString("Web Site"));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
