#include "DocFixture.h"

#include <cstring>

#include "ProfileTestSupport.h"

#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "platform/Document.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TestSeams.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// The user store's place is read once per process, so one folder serves
// every fixture of a test program.
void PointUserStoreAtTemporaryFolder() {
    static QTemporaryDir home;
    static bool done = false;
    if (done) return;
    done = true;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
}
}  // namespace

DocFixture::DocFixture() {
    PointUserStoreAtTemporaryFolder();
    testing::EnableTestMode(true);
    RegisterAll();
    m_app = std::make_unique<CApplicationBase>();
    m_app->LoadStdProfileSettings(5);
    m_app->SetDocumentType({QStringLiteral("Profile"), QStringLiteral("Kestrelle Profile"), QStringLiteral(".KSF"),
                            IDR_KESTRELLE_TYPE, IDI_PROFILE_ICON, [] { return new CKestrelleDoc; },
                            [] { return new CChildFrameBase; }, [this] { return new CKestrelleView(m_viewSettings); }});
    m_frame = std::make_unique<CMainFrameBase>();
    CMainFrameBase::Config config;
    // As in the program, what needs the items is greyed for a locked profile.
    for (auto owner :
         {Bind(CDocumentBase::Commands()), Bind(CKestrelleDoc::Commands()), Bind(CKestrelleView::Commands())})
        for (CommandBinding& binding : kestrelle::GreyedWhileLocked(std::move(owner)))
            config.commands.push_back(std::move(binding));
    // A menu bar in both states, as in the program (a bar coming and going
    // would move the list), with the profile window's Edit menu at its place.
    const MenuEntry file{0, "&File", {{ID_FILE_CLOSE}, {ID_FILE_SAVE}, {ID_FILE_SAVE_AS}}};
    config.menus = {{IDR_MAINFRAME, {file}}, {IDR_KESTRELLE_TYPE, {file, CKestrelleView::EditMenu()}}};
    config.indicators = {ID_INDICATOR_ITEMS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    config.paneWidths = {{ID_INDICATOR_ITEMS, kItemsPaneWidth}};
    m_frame->Create(config);
    m_frame->resize(900, 600);
    m_frame->show();
}

DocFixture::~DocFixture() {
    CloseAll();
    m_frame.reset();
    m_app.reset();
    testing::EnableTestMode(false);
}

void DocFixture::CloseAll() {
    if (m_app) m_app->CloseAllDocuments();
    profile_tests::Settle();
}

std::vector<CKestrelleDoc*> DocFixture::Documents() const {
    std::vector<CKestrelleDoc*> documents;
    for (CDocumentBase* document : m_app->Documents())
        if (auto* profile = qobject_cast<CKestrelleDoc*>(document)) documents.push_back(profile);
    return documents;
}

CKestrelleView* DocFixture::ActiveView() const { return qobject_cast<CKestrelleView*>(m_frame->ActiveView()); }

CKestrelleDoc* DocFixture::NewProfile(const QString& name, const QString& password) {
    profile_tests::AnswerNewProfile(name, password);
    const size_t before = Documents().size();
    m_app->OnFileNew();
    const std::vector<CKestrelleDoc*> documents = Documents();
    return documents.size() > before ? documents.back() : nullptr;
}

CKestrelleDoc* DocFixture::OpenProfile(const QString& path, const QString& password) {
    profile_tests::AnswerOpenPassword(password);
    return qobject_cast<CKestrelleDoc*>(m_app->OpenDocumentFile(path));
}

bool DocFixture::Run(CKestrelleDoc* document, int command) {
    const std::vector<CViewBase*> views = document->Views();
    return !views.empty() && m_frame->OnCommand(command, views.front());
}

bool DocFixture::SaveAs(CKestrelleDoc* document, const QString& path) {
    testing::QueueFileDialogAnswer(path);
    return document->DoSave(QString());
}

QString DocFixture::ItemsPaneText() const { return m_frame->PaneText(m_frame->PaneIndexOf(ID_INDICATOR_ITEMS)); }

void AddItem(CKestrelleDoc* document, const char* description, const char* path) {
    auto* item = new CPasswordItem(&document->m_profile);
    SetItemText(item->m_szDescription, description, std::strlen(description));
    SetItemText(item->m_szPathOrUrl, path, std::strlen(path));
    SetItemText(item->m_szPassword, "secret", 6);
    document->m_profile.InsertItem(item, nullptr);
    document->SetModifiedFlag(true);
    document->SetTitle(document->ProfileNameText());
    emit document->itemsChanged();
}

void AddItems(CKestrelleDoc* document, const std::vector<ItemTexts>& items) {
    for (const ItemTexts& t : items) {
        auto* item = new CPasswordItem(&document->m_profile);
        const char* texts[CPasswordItem::kTextCount] = {t.description, t.userName, t.password, t.pathOrUrl,
                                                        t.additionalInfo};
        for (int i = 0; i < CPasswordItem::kTextCount; ++i) item->SetText(i, texts[i], std::strlen(texts[i]));
        document->m_profile.InsertItem(item, nullptr);  // at the end
    }
    emit document->itemsChanged();
}

QList<int> SelectedRows(const CKestrelleView* view) {
    QList<int> rows;
    for (int row = view->List()->FirstSelected(); row >= 0; row = view->List()->NextSelected(row)) rows << row;
    return rows;
}
