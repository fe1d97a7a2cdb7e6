// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open profiles of the program, in the order they were opened, with the
// recent-file list and the count of new untitled profiles ("Profile1",
// "Profile2"...). The application owns it; every profile on it knows it.
//
// The recent-file list lives in the user store under "Recent File List" as
// "File1".."File5" (File1 the latest).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class CKestrelleDoc;

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 5);
    // Reads / writes the "Recent File List" section of the user store.
    void ReadList();
    void WriteList() const;
    // Puts path first (moved up if present); the list keeps at most size entries.
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Paths() const { return m_paths; }
    int Size() const { return m_size; }
    // "&1 name" style text for menu entry index (path shortened to fit).
    QString MenuText(int index) const;

private:
    int m_size;
    QStringList m_paths;
};

class CProfileList : public QObject {
    Q_OBJECT
public:
    explicit CProfileList(QObject* parent = nullptr);
    // Closes every profile still open, at once, so what they hold (profiles
    // and their secrets) is cleared and freed.
    ~CProfileList() override;

    const std::vector<CKestrelleDoc*>& Documents() const { return m_documents; }
    // The main window, which the profiles' sheets and questions belong to.
    QWidget* Window() const { return m_window; }
    void SetWindow(QWidget* window) { m_window = window; }
    // Lists document; it tells this list of its changes from now on.
    void Add(CKestrelleDoc* document);
    // Takes a profile off the list (it is ending).
    void Remove(CKestrelleDoc* document);
    // The open profile with that path (compared as absolute, cleaned paths).
    CKestrelleDoc* Find(const QString& path) const;

    // How many new profiles were made: the next is "Profile" + (count + 1).
    int UntitledCount() const { return m_untitledCount; }
    void CountUntitled() { ++m_untitledCount; }
    QString NextDefaultTitle() const;

    // Reads the recent-file list (entries long) from the user store.
    void LoadRecentFiles(int entries = 5);
    CRecentFileList& RecentFiles() { return m_recent; }
    const CRecentFileList& RecentFiles() const { return m_recent; }
    void AddToRecentFileList(const QString& path);

    // Asks to save each modified profile; false when the user cancels.
    bool SaveAllModified();
    // Closes every profile without asking.
    void CloseAll();
    // Something the commands' states depend on changed (a lock).
    void NotifyStateChanged() { emit stateChanged(); }
    // Retitles every window: one profile's title can change another's.
    void UpdateAllTitles();

signals:
    // A profile's title changed (every window title may follow).
    void titlesChanged();
    // A profile's modified flag changed, or one closed: the commands'
    // states may follow.
    void stateChanged();
    void documentClosed();

private:
    std::vector<CKestrelleDoc*> m_documents;
    QPointer<QWidget> m_window;
    int m_untitledCount = 0;
    CRecentFileList m_recent;
};
