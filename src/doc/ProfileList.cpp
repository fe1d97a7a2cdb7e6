// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ProfileList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "doc/KestrelleDoc.h"
#include "platform/FilePaths.h"
#include "platform/UserStore.h"

using namespace kestrelle::platform;

namespace {
// Keeps the open profiles and the recent-file list behind the menu. A document comes in through
// CProfileList::Add, which connects its signals, and goes out through Remove; between the two, a
// new title in one document retitles them all. CRecentFileList changes in memory, and a change
// reaches the user store when WriteList runs, as AddToRecentFileList sees to. The list holds plain
// pointers, so a document has to be removed before it is deleted.
const QString kRecentSection = QString::fromLatin1(kestrelle::kRecentFileSection);
}  // namespace

CRecentFileList::CRecentFileList(int size) : m_size(size) {}

void CRecentFileList::ReadList() {
    m_paths.clear();
    CUserSettings settings;
    QSettings& store = settings.Store();
    store.beginGroup(kRecentSection);
    for (int i = 1; i <= m_size; ++i) {
        const QString path = store.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps and repeats close up: File1=a, File2 empty, File3=a, File4=b reads as a, b.
        if (!path.isEmpty() && !m_paths.contains(path)) m_paths.append(path);
    }
}

void CRecentFileList::WriteList() const {
    CUserSettings settings;
    QSettings& store = settings.Store();
    store.beginGroup(kRecentSection);
    store.remove(QString());  // entries beyond the list must not come back
    for (int i = 0; i < m_paths.size(); ++i) store.setValue(QStringLiteral("File%1").arg(i + 1), m_paths.at(i));
}

void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    // Taken out before it is put first, so adding c to a, b, c gives c, a, b.
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_size) m_paths.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_paths.size()) m_paths.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const {
    if (index < 0 || index >= m_paths.size()) return {};
    QString shown = QDir::toNativeSeparators(m_paths.at(index));
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    // The separator belongs to the test, or a home of /home/ann would also match /home/anna.
    if (shown.startsWith(home + QDir::separator())) shown = QLatin1Char('~') + shown.mid(home.size());
    // Long paths keep their start and the file name.
    constexpr int kMaxShown = 48;
    if (shown.size() > kMaxShown) {
        const QString name = QFileInfo(m_paths.at(index)).fileName();
        // The 4 taken off is the dots and the separator. A 10-character name leaves 48 - 10 - 4 =
        // 34 of the start, 48 in all; with a name over 40 characters the start stays at 4 and the
        // text runs past 48.
        const int keep = std::max(4, kMaxShown - static_cast<int>(name.size()) - 4);
        shown = shown.left(keep) + QStringLiteral("...") + QDir::separator() + name;
    }
    // Done after the shortening, which could cut a doubled && in half; a single & would mark a
    // shortcut key.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

CProfileList::CProfileList(QObject* parent) : QObject(parent) {}

CProfileList::~CProfileList() {
    CloseAll();
    // Carries out pending deleteLater calls now, since no event loop may run again to do it.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CProfileList::Add(CKestrelleDoc* document) {
    document->SetList(this);
    m_documents.push_back(document);
    connect(document, &CKestrelleDoc::modifiedChanged, this, &CProfileList::stateChanged);
    connect(document, &CKestrelleDoc::titleChanged, this, &CProfileList::UpdateAllTitles);
}

void CProfileList::Remove(CKestrelleDoc* document) {
    // A second call for the same document ends here, so documentClosed is sent once.
    if (std::erase(m_documents, document) == 0) return;
    document->disconnect(this);
    if (document->List() == this) document->SetList(nullptr);
    UpdateAllTitles();  // a twin's file name may go from its title
    emit documentClosed();
    emit stateChanged();
}

CKestrelleDoc* CProfileList::Find(const QString& path) const {
    const QString wanted = CleanAbsolute(path);
    // An empty path would otherwise match a profile that has no file yet.
    if (wanted.isEmpty()) return nullptr;
    for (CKestrelleDoc* document : m_documents)
        if (!document->IsClosing() && document->GetPathName() == wanted) return document;
    return nullptr;
}

QString CProfileList::NextDefaultTitle() const {
    return QCoreApplication::translate("CKestrelleApp", "Profile") + QString::number(m_untitledCount + 1);
}

void CProfileList::LoadRecentFiles(int entries) {
    m_recent = CRecentFileList(entries);
    m_recent.ReadList();
}

void CProfileList::AddToRecentFileList(const QString& path) {
    m_recent.Add(path);
    m_recent.WriteList();
}

bool CProfileList::SaveAllModified() {
    // A copy: a save may retitle, never list or unlist, but the list is the
    // profiles' own to change.
    const std::vector<CKestrelleDoc*> documents = m_documents;
    for (CKestrelleDoc* document : documents)
        if (!document->SaveModified()) return false;
    return true;
}

void CProfileList::CloseAll() {
    // A copy, because Remove erases from m_documents and would break a loop running over it.
    const std::vector<CKestrelleDoc*> documents = m_documents;
    for (CKestrelleDoc* document : documents) document->OnCloseDocument();
}

void CProfileList::UpdateAllTitles() {
    for (CKestrelleDoc* document : m_documents) document->UpdateFrameTitles();
    emit titlesChanged();
}
