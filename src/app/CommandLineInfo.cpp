// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLineInfo.h"

#include <QFileInfo>
#include <array>

using kestrelle::platform::InstanceAction;

namespace {
// Whether an argument is a switch, and its text without the leading mark
// ("--lock" and "-lock" are the same switch).
bool SplitSwitch(const QString& argument, QString* text, const CKestrelleCommandLineInfo::PathExists& pathExists) {
    // Tested before the single dash; otherwise "--lock" would lose only one mark and come out as
    // "-lock", which matches no switch name.
    if (argument.startsWith(QLatin1String("--")) && argument.size() > 2) {
        *text = argument.mid(2);
        return true;
    }
    // A lone "-" is too short to be a switch and goes on as a plain argument.
    if (argument.startsWith('-') && argument.size() > 1) {
        *text = argument.mid(1);
        return true;
    }
    // "/boot" is a switch, "/home/ann/Bank.KSF" a path, and so is a profile
    // kept right under the root.
    if (argument.startsWith('/') && argument.size() > 1 && argument.indexOf('/', 1) < 0 &&
        !(pathExists ? pathExists(argument) : QFileInfo(argument).isFile())) {
        *text = argument.mid(1);
        return true;
    }
    return false;
}

struct ActionSwitchName {
    InstanceAction action;
    const char* name;
};
// Read in both directions: ParseSwitch goes from name to action, ActionSwitch from action to name.
// The desktop entry written by the file type registration has its own list of these names, so a
// renamed switch must change there and in HelpText too.
constexpr std::array<ActionSwitchName, 4> kActionSwitches{{
    {InstanceAction::CopyPassword, "copy-password"},
    {InstanceAction::CopyUserName, "copy-user-name"},
    {InstanceAction::ShowHide, "show-hide"},
    {InstanceAction::Lock, "lock"},
}};

// The toolkit reads these itself (a session manager restarts the program
// with "-session"), so they must not be refused. Those in the first list take
// the next argument as their value, unless written "-name=value".
constexpr std::array<const char*, 14> kToolkitOptionsWithValue{
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "display",  "geometry",           "session",       "style",  "stylesheet",      "name",        "title"};
constexpr std::array<const char*, 6> kToolkitFlags{"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// 0: not the toolkit's; 1: a toolkit flag or "-name=value"; 2: it takes the
// next argument too.
int ToolkitOptionArity(const QString& text) {
    // The name ends at the first "=": "platform=xcb" carries its value and gives 1, while a bare
    // "platform" gives 2 and makes Parse skip the next argument.
    const qsizetype equals = text.indexOf('=');
    const QString name = equals < 0 ? text : text.left(equals);
    for (const char* option : kToolkitOptionsWithValue)
        if (name == QLatin1String(option)) return equals < 0 ? 2 : 1;
    // The plain flags take no value, so "sync=1" gives 0 here and ends up as an unknown switch.
    if (equals >= 0) return name == QLatin1String("qmljsdebugger") ? 1 : 0;
    for (const char* option : kToolkitFlags)
        if (name == QLatin1String(option)) return 1;
    return 0;
}
}  // namespace

// Walks the arguments once and passes each to ParseParam as a switch or as plain text. ParseParam
// must see isLast exactly when the list is used up, because only then does a file name turn File
// New into an open. No field is reset first, so a second call adds to the result of the one
// before.
void CKestrelleCommandLineInfo::Parse(const QStringList& arguments, const PathExists& pathExists) {
    bool plainOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const bool isLast = i + 1 == arguments.size();
        const QString& argument = arguments[i];
        QString text;
        if (!plainOnly && argument == QLatin1String("--")) {
            plainOnly = true;
            // The empty plain parameter carries no argument; it only triggers the closing step, so
            // "Bank.KSF --" still becomes an open.
            if (isLast) ParseParam(QString(), false, true);
            continue;
        }
        if (!plainOnly && SplitSwitch(argument, &text, pathExists)) {
            // Only dashed forms are looked up as toolkit options; "/style" goes to ParseParam and
            // is recorded as unknown.
            if (argument.startsWith('-')) {
                if (const int arity = ToolkitOptionArity(text); arity > 0) {
                    if (arity == 2) ++i;  // its value
                    // Skipping a value can use up the list although isLast was false. With "a.KSF
                    // -style fusion", i moves from 1 to 2, and 2 + 1 reaches the size 3, so the
                    // closing step runs here. An option whose value is missing pushes i past the
                    // end, which simply stops the loop.
                    if (isLast || i + 1 >= arguments.size()) ParseParam(QString(), false, true);
                    continue;
                }
            }
            const bool hadUnknown = !m_strUnknownSwitch.isEmpty();
            ParseParam(text, true, isLast);
            // ParseParam sees the text without its mark and would record "x"; this puts back "-x"
            // as typed, and only for the first unknown switch.
            if (!hadUnknown && !m_strUnknownSwitch.isEmpty()) m_strUnknownSwitch = argument;
        } else {
            ParseParam(argument, false, isLast);
        }
    }
}

void CKestrelleCommandLineInfo::ParseParam(const QString& param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        bool known = ParseSwitch(param);
        // ParseSwitch accepts "boot" and "newinst" as known but does not set their flags; that
        // happens here.
        if (param == QLatin1String("boot")) m_bBoot = known = true;
        if (param == QLatin1String("newinst")) m_bNewInstance = known = true;
        if (!known && m_strUnknownSwitch.isEmpty()) m_strUnknownSwitch = param;
    } else if (!param.isEmpty()) {
        // Empty arguments are dropped, as are the empty parameters Parse sends for its closing
        // step.
        ParsePlain(param);
    }
    // A file name turns the plain start into an open.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty()) m_nShellCommand = FileOpen;
}

// Help, version and the requests return early and leave the shell command alone. The document
// switches share one field, so the last one wins: "-p -pt" ends as FilePrintTo.
bool CKestrelleCommandLineInfo::ParseSwitch(const QString& param) {
    for (const ActionSwitchName& entry : kActionSwitches) {
        if (param == QLatin1String(entry.name)) {
            m_action = entry.action;
            return true;
        }
    }
    if (param == QLatin1String("help") || param == QLatin1String("h") || param == QLatin1String("?")) {
        m_bShowHelp = true;
        return true;
    }
    if (param == QLatin1String("version")) {
        m_bShowVersion = true;
        return true;
    }
    // The shell's switches are case-sensitive, the embedding ones are not.
    if (param == QLatin1String("pt"))
        m_nShellCommand = FilePrintTo;
    else if (param == QLatin1String("p"))
        m_nShellCommand = FilePrint;
    else if (param.compare(QLatin1String("Unregister"), Qt::CaseInsensitive) == 0 ||
             param.compare(QLatin1String("unregserver"), Qt::CaseInsensitive) == 0)
        m_nShellCommand = AppUnregister;
    else if (param == QLatin1String("dde"))
        m_nShellCommand = FileDDE;
    else if (param.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0)
        m_bRunEmbedded = true;
    else if (param.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0)
        m_bRunAutomated = true;
    else
        return param == QLatin1String("boot") || param == QLatin1String("newinst");
    return true;
}

// Fills the first free slot in a fixed order. "-pt a.KSF lp0 drv" gives the file a.KSF, printer
// lp0, driver drv and no port. The slots after the file open only once "pt" has been seen, so in
// "a.KSF lp0 -pt" the word lp0 is dropped, as is any surplus argument.
void CKestrelleCommandLineInfo::ParsePlain(const QString& param) {
    if (m_strFileName.isEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.isEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.isEmpty())
        m_strPortName = param;
}

int CKestrelleCommandLineInfo::NormalisedShellCommand() const {
    // m_bBoot overrides every other command, even a print; the stored field itself keeps its
    // value.
    if (m_nShellCommand == FileNew || m_bBoot) return FileNothing;
    return m_nShellCommand;
}

void CKestrelleCommandLineInfo::MakeFileNameAbsolute(const QString& currentFolder) {
    // An empty name has to stay empty: completing it would yield the folder itself, which would
    // then look like a file to open. "Bank.KSF" against "/home/ann" becomes "/home/ann/Bank.KSF".
    if (m_strFileName.isEmpty() || QDir::isAbsolutePath(m_strFileName)) return;
    m_strFileName = QDir(currentFolder).absoluteFilePath(m_strFileName);
}

kestrelle::platform::InstanceRequest CKestrelleCommandLineInfo::ToInstanceRequest(const QString& currentFolder) const {
    // Works on a copy so that this record keeps the name as typed. The command can be taken from
    // either one, because completing the name does not affect it.
    CKestrelleCommandLineInfo copy = *this;
    copy.MakeFileNameAbsolute(currentFolder);
    return {NormalisedShellCommand(), copy.m_strFileName};
}

QString CKestrelleCommandLineInfo::ActionSwitch(InstanceAction action) {
    for (const ActionSwitchName& entry : kActionSwitches)
        if (entry.action == action) return QLatin1String("--") + QLatin1String(entry.name);
    // Reached for None, which has no row in the table.
    return QString();
}

// The text is kept by hand, so a switch added to or changed in ParseSwitch or SplitSwitch needs
// its line here as well.
QString CKestrelleCommandLineInfo::HelpText() {
    return QStringLiteral(
        "Usage: kestrelle [switch...] [profile.KSF]\n"
        "\n"
        "Opens the profile named, or else the last one used when Preferences ask for\n"
        "it. One Kestrelle runs for each user: a second start hands the profile to the\n"
        "running one, brings its window to the front and ends.\n"
        "\n"
        "Requests to the running Kestrelle (the start ends at once; with none running it\n"
        "says so and ends with status 1). Bind them to keys in the desktop's keyboard\n"
        "settings where global hotkeys cannot work:\n"
        "  --copy-password    copy the selected item's password to the clipboard\n"
        "  --copy-user-name   copy the selected item's user name to the clipboard\n"
        "  --show-hide        show the window, or hide it in the tray\n"
        "  --lock             lock every open profile\n"
        "\n"
        "Switches (written with \"-\", \"--\" or \"/\"):\n"
        "  --help, -h         show this help and end\n"
        "  --version          show the version and end\n"
        "  -boot              start hidden in the tray, as the autostart entry does; a\n"
        "                     profile named is not opened, and with Kestrelle running\n"
        "                     already nothing happens\n"
        "  -newinst           start another Kestrelle even when one runs\n"
        "  -p PROFILE         open the profile and print it on the printer as set up\n"
        "  -pt PROFILE PRINTER [DRIVER [PORT]]\n"
        "                     the same as -p (the printer named is not used)\n"
        "  -Unregister        remove this user's registration of the profile file type\n"
        "                     (as Preferences > Maintenance > Unregister) and end\n"
        "  -unregserver       the same as -Unregister\n"
        "  -dde               accepted; only brings the window to the front\n"
        "  -Embedding, -Automation\n"
        "                     start without the tip of the day\n"
        "  --                 every argument after it is a file name\n"
        "\n"
        "An argument starting with \"/\" is a file name when it holds a second \"/\" or\n"
        "names an existing file. The toolkit's own options (-platform, -session, ...)\n"
        "are accepted as well.\n");
}
