// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleCommandLineInfo: the program's command line. A switch starts
// with "/" or "-"; the program's own switches "boot" and "newinst" are
// compared case-sensitively, and the document switches keep their usual
// meaning: "p" print the file, "pt" print it to the printer, driver and port
// that follow, "dde", "Unregister" (or "unregserver"), "Embedding" and
// "Automation". The first plain argument is the file name.
//
// On this system an absolute path starts with "/" too: an argument starting
// with "/" is a switch only when it is a single word ("/boot", "/p") that
// names no existing file, so "/home/ann/Bank.KSF" and an existing
// "/Bank.KSF" are file names. After "--" every argument is plain.
//
// Besides those, "--help" (or "-h"), "--version", the requests to the
// running instance "--copy-password", "--copy-user-name", "--show-hide" and
// "--lock", and the toolkit's own options ("-platform xcb", "-session id",
// ...) are known. Any other switch is recorded as unknown, and the program
// refuses to start with it.
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/SingleInstance.h"

class CKestrelleCommandLineInfo {
public:
    enum ShellCommand {
        FileNew = 0,
        FileOpen = 1,
        FilePrint = 2,
        FilePrintTo = 3,
        FileDDE = 4,
        AppUnregister = 5,
        FileNothing = -1,
    };

    CKestrelleCommandLineInfo() = default;

    // Whether an argument names an existing file (the default asks the file
    // system); a "/word" that does is a path, not a switch.
    using PathExists = std::function<bool(const QString&)>;

    // arguments: the command line without the program name.
    void Parse(const QStringList& arguments, const PathExists& pathExists = {});
    // One argument, its "/" or "-" already removed when isSwitch.
    void ParseParam(const QString& param, bool isSwitch, bool isLast);

    // The shell command that start-up carries out and hands over: a plain
    // start (File New) and a start by the system (m_bBoot) do nothing (-1).
    int NormalisedShellCommand() const;

    // Completes a relative file name against currentFolder. A second start
    // must do this before it hands the name over, because the running
    // instance's current folder is another; ToInstanceRequest does it.
    void MakeFileNameAbsolute(const QString& currentFolder = QDir::currentPath());

    // What a second start sends: the normalised shell command and the file
    // name made absolute against currentFolder (this record is unchanged).
    kestrelle::platform::InstanceRequest ToInstanceRequest(const QString& currentFolder = QDir::currentPath()) const;

    int m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
    bool m_bBoot = false;
    bool m_bNewInstance = false;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bShowHelp = false;
    bool m_bShowVersion = false;
    // A request for the running instance; the last one given counts.
    kestrelle::platform::InstanceAction m_action = kestrelle::platform::InstanceAction::None;
    // The first switch not known, as it was written ("-x"); empty when none.
    QString m_strUnknownSwitch;

    // What --help prints (ends with a line break).
    static QString HelpText();
    // The switch that asks for action, as --help names it.
    static QString ActionSwitch(kestrelle::platform::InstanceAction action);

private:
    // False when param is no switch of this program.
    bool ParseSwitch(const QString& param);
    void ParsePlain(const QString& param);
};
