// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A profile-window world for tests on the offscreen platform: the resources,
// the modal seams in test mode, the user store in a temporary folder, an
// application object with the profile document template and a main frame
// with the program's menus, toolbar and status bar (the views without
// shared settings unless a test gives them some).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <QMdiSubWindow>

#include "app/KestrelleApp.h"
#include "app/MainFrame.h"

class CKestrelleDoc;
class CKestrelleView;
namespace kestrelle {
class CViewSettings;
}

// The bytes of a file; ifMissing when it cannot be read, so that a file
// that vanished never compares equal to one that was left empty.
inline QByteArray ReadAll(const QString& path, const QByteArray& ifMissing = QByteArrayLiteral("<missing>")) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifMissing;
}

class DocFixture {
public:
    DocFixture();
    ~DocFixture();

    // Closes every document and lets their deletion happen.
    void CloseAll();
    // The open profile documents, in opening order.
    std::vector<CKestrelleDoc*> Documents() const;
    CKestrelleView* ActiveView() const;
    CMainFrame* Frame() const;
    CKestrelleApp* App() const { return m_app.get(); }
    // A path inside the temporary folder.
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // New through the application, answering the two-page sheet.
    CKestrelleDoc* NewProfile(const QString& name, const QString& password);
    // Open through the application, answering the password page.
    CKestrelleDoc* OpenProfile(const QString& path, const QString& password);
    // Save As to path; true when it worked.
    bool SaveAs(CKestrelleDoc* document, const QString& path);
    // Runs a command for document, through its first window, as its menu would.
    bool Run(CKestrelleDoc* document, int command);

    // Text of the item-count pane of the main frame.
    QString ItemsPaneText() const;

    // The settings the views made from now on share (none by default: the
    // system's font, the linked clipboard options off).
    void UseViewSettings(kestrelle::CViewSettings* settings);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CKestrelleApp> m_app;
};

// The selected rows of a view, in row order.
QList<int> SelectedRows(const CKestrelleView* view);

// The five texts of an item, for AddItems.
struct ItemTexts {
    const char* description;
    const char* userName = "";
    const char* password = "";
    const char* pathOrUrl = "";
    const char* additionalInfo = "";
};

// Puts the items at the end of the profile's chain and refills the views
// (the document is not marked modified).
void AddItems(CKestrelleDoc* document, const std::vector<ItemTexts>& items);

// Adds an item with a description (and path) at the end of the profile,
// then does what every changing command does.
void AddItem(CKestrelleDoc* document, const char* description, const char* path = "");
