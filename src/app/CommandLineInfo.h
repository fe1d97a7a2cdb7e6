#pragma once
// CKestrelleCommandLineInfo: the program's command line. A switch starts
// with "/" or "-"; the program's own switches "boot" and "newinst" are
// compared case-sensitively, and the document switches keep their usual
// meaning: "p" print the file, "pt" print it to the printer, driver and port
// that follow, "dde", "Unregister" (or "unregserver"), "Embedding" and
// "Automation". The first plain argument is the file name.
//
// On this system an absolute path starts with "/" too: an argument starting
// with "/" is a switch only when it is a single word ("/boot", "/p"), so
// "/home/ann/Bank.KSF" is a file name. After "--" every argument is plain.
#include <QDir>
#include <QString>
#include <QStringList>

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

    // arguments: the command line without the program name.
    void Parse(const QStringList& arguments);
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

private:
    void ParseSwitch(const QString& param);
    void ParsePlain(const QString& param);
};
