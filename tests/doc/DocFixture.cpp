// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocFixture.h"

#include <QFile>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "ProfileTestSupport.h"

#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/ProfileLock.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// The user store's place is read once per process, so one folder serves
// every fixture of a test program.
void PointUserStoreAtTemporaryFolder() {
    // Static, so the folder outlives each fixture and is removed when the program ends.
    static QTemporaryDir home;
    static bool done = false;
    if (done) return;
    done = true;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
}
}  // namespace

// The order counts: the environment is set before the application exists, because the store's
// place is read only once, and test mode and resources are ready before the main frame is created.
DocFixture::DocFixture() {
    PointUserStoreAtTemporaryFolder();
    testing::EnableTestMode(true);
    InitResources();
    m_app = std::make_unique<CKestrelleApp>();
    m_app->Profiles().LoadRecentFiles(5);
    m_app->UseViewSettings(nullptr);
    m_app->CreateMainFrame();
    Frame()->resize(900, 600);
    Frame()->show();
}

// The documents close while the application and test mode are still there. The application is
// reset by hand because a member is otherwise destroyed only after this body, when test mode would
// already be off.
DocFixture::~DocFixture() {
    CloseAll();
    m_app.reset();
    testing::EnableTestMode(false);
}

void DocFixture::UseViewSettings(kestrelle::CViewSettings* settings) { m_app->UseViewSettings(settings); }

CMainFrame* DocFixture::Frame() const { return m_app->MainFrameWindow(); }

// A test may call this itself; the destructor then simply calls it again.
void DocFixture::CloseAll() {
    if (m_app) m_app->CloseAllDocuments();
    profile_tests::Settle();
}

std::vector<CKestrelleDoc*> DocFixture::Documents() const { return m_app->Documents(); }

CKestrelleView* DocFixture::ActiveView() const { return Frame()->ActiveView(); }

// The answers are queued first, because OnFileNew asks for them before it returns. Success is read
// from the number of documents: if none was added the result is null, otherwise the new one is
// taken to be the last in the list.
CKestrelleDoc* DocFixture::NewProfile(const QString& name, const QString& password) {
    profile_tests::AnswerNewProfile(name, password);
    const size_t before = Documents().size();
    m_app->OnFileNew();
    const std::vector<CKestrelleDoc*> documents = Documents();
    return documents.size() > before ? documents.back() : nullptr;
}

// The password has to be queued before the open call that asks for it.
CKestrelleDoc* DocFixture::OpenProfile(const QString& path, const QString& password) {
    profile_tests::AnswerOpenPassword(password);
    return m_app->OpenDocumentFile(path);
}

// Sends the command to the document's first view, which need not be the active one. False means
// that there is no view or that the frame did not handle the command.
bool DocFixture::Run(CKestrelleDoc* document, int command) {
    const std::vector<CKestrelleView*> views = document->Views();
    return !views.empty() && Frame()->OnCommand(command, views.front());
}

// The empty name makes DoSave ask for a file, and the answer queued before it supplies the path.
bool DocFixture::SaveAs(CKestrelleDoc* document, const QString& path) {
    testing::QueueFileDialogAnswer(path);
    return document->DoSave(QString());
}

QString DocFixture::ItemsPaneText() const { return Frame()->PaneText(Frame()->PaneIndexOf(ID_INDICATOR_ITEMS)); }

// Writes straight into the profile without a dialog, so the modified flag, the title and the
// signal to the views have to follow by hand. The password is always "secret".
void AddItem(CKestrelleDoc* document, const char* description, const char* path) {
    auto item = std::make_unique<CPasswordItem>(&document->m_profile);
    SetItemText(item->m_szDescription, description, std::strlen(description));
    SetItemText(item->m_szPathOrUrl, path, std::strlen(path));
    SetItemText(item->m_szPassword, "secret", 6);
    document->m_profile.InsertItem(std::move(item), nullptr);
    document->SetModifiedFlag(true);
    document->SetTitle(document->ProfileNameText());
    emit document->itemsChanged();
}

// Unlike AddItem this leaves the modified flag and the title alone, and it signals once after the
// last item.
void AddItems(CKestrelleDoc* document, const std::vector<ItemTexts>& items) {
    for (const ItemTexts& t : items) {
        auto item = std::make_unique<CPasswordItem>(&document->m_profile);
        // The order must match the text indexes of SetText, from 0 for the description to 4 for
        // the additional information. No pointer may be null, as strlen reads each one.
        const char* texts[CPasswordItem::kTextCount] = {t.description, t.userName, t.password, t.pathOrUrl,
                                                        t.additionalInfo};
        for (int i = 0; i < CPasswordItem::kTextCount; ++i) item->SetText(i, texts[i], std::strlen(texts[i]));
        document->m_profile.InsertItem(std::move(item), nullptr);  // at the end
    }
    emit document->itemsChanged();
}

QList<int> SelectedRows(const CKestrelleView* view) {
    QList<int> rows;
    // A negative row ends the walk, so no selection gives an empty list.
    for (int row = view->List()->FirstSelected(); row >= 0; row = view->List()->NextSelected(row)) rows << row;
    return rows;
}

namespace profile_tests {

// Changes the file behind the application's back, as a second program would. The exclusive lock is
// held from before the load until the new file is in place, so no other holder of the lock can
// save in between. A lock not obtained within five seconds, a failed load and a failed save all
// give false.
bool ToolChange(const QString& path, const char* password, const std::function<void(CPasswordProfile&)>& change) {
    const std::string native = QFile::encodeName(path).toStdString();
    try {
        const kestrelle::ProfileLock lock(native, kestrelle::LockMode::Exclusive, std::chrono::milliseconds(5000));
        std::string error;
        auto stream = kestrelle::CFileStream::OpenForReading(native, error);
        if (!stream) return false;
        CPasswordProfile profile;
        if (!profile.Load(*stream, password)) return false;
        // Closes the old file before it is replaced.
        stream.reset();
        change(profile);
        return kestrelle::AtomicReplaceFile(
            native, [&profile](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
    } catch (const kestrelle::ProfileLockError&) {
        return false;
    }
}

}  // namespace profile_tests
