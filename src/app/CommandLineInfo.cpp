/*
 * Turns the argument list into a start-up command, a file name and flags, which a second start can
 * send to the running instance. Each argument is sorted into switch or plain text and passed on
 * with a mark on the last one. Results build up in the object from left to right, so the order of
 * arguments matters. Nothing is reset between calls, so each command line needs a fresh object.
 */
#include "app/CommandLineInfo.h"

namespace {
// Whether an argument is a switch, and its text without the leading mark.
bool SplitSwitch(const QString& argument, QString* text) {
    // A lone "-" counts as a switch with empty text, which matches nothing later.
    if (argument.startsWith('-')) {
        *text = argument.mid(1);
        return true;
    }
    // "/boot" is a switch, "/home/ann/Bank.KSF" a path.
    if (argument.startsWith('/') && argument.indexOf('/', 1) < 0) {
        *text = argument.mid(1);
        return true;
    }
    return false;
}
}  // namespace

void CKestrelleCommandLineInfo::Parse(const QStringList& arguments) {
    bool plainOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const bool isLast = i + 1 == arguments.size();
        const QString& argument = arguments[i];
        QString text;
        if (!plainOnly && argument == QLatin1String("--")) {
            plainOnly = true;
            // The closing step in ParseParam runs only for a call with isLast set, so a trailing
            // "--" sends an empty text. Without it, "Bank.KSF --" would stay at FileNew instead of
            // becoming FileOpen.
            if (isLast) ParseParam(QString(), false, true);
            continue;
        }
        if (!plainOnly && SplitSwitch(argument, &text))
            ParseParam(text, true, isLast);
        else
            ParseParam(argument, false, isLast);
    }
}

void CKestrelleCommandLineInfo::ParseParam(const QString& param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        ParseSwitch(param);
        if (param == QLatin1String("boot")) m_bBoot = true;
        if (param == QLatin1String("newinst")) m_bNewInstance = true;
    } else if (!param.isEmpty()) {
        ParsePlain(param);
    }
    // A file name turns the plain start into an open.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty()) m_nShellCommand = FileOpen;
}

// A switch that matches nothing here changes nothing. When several switches name a command, the
// last one wins.
void CKestrelleCommandLineInfo::ParseSwitch(const QString& param) {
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
}

void CKestrelleCommandLineInfo::ParsePlain(const QString& param) {
    // Printer, driver and port are taken only once "pt" has been seen: in "/pt Bank.KSF Laser" the
    // second text is the printer, while in "Bank.KSF Laser /pt" it is dropped.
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
    // m_bBoot overrides a file name or print switch: "/boot Bank.KSF" gives -1, though the
    // instance request still carries the name.
    if (m_nShellCommand == FileNew || m_bBoot) return FileNothing;
    return m_nShellCommand;
}

void CKestrelleCommandLineInfo::MakeFileNameAbsolute(const QString& currentFolder) {
    if (m_strFileName.isEmpty() || QDir::isAbsolutePath(m_strFileName)) return;
    m_strFileName = QDir(currentFolder).absoluteFilePath(m_strFileName);
}

kestrelle::platform::InstanceRequest CKestrelleCommandLineInfo::ToInstanceRequest(const QString& currentFolder) const {
    CKestrelleCommandLineInfo copy = *this;
    copy.MakeFileNameAbsolute(currentFolder);
    return {NormalisedShellCommand(), copy.m_strFileName};
}
