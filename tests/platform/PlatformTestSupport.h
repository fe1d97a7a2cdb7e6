#pragma once
// Shared pieces of the platform tests: private user folders, a small set of
// resources, and a tiny document and view.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Document.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/TestSeams.h"
#include "platform/View.h"
#include "res/Resource.h"
#include "store/ByteStream.h"

namespace testsupport {

using namespace kestrelle::platform;

// Points the per-user folders at a temporary directory before anything reads them.
inline QTemporaryDir& UserDirs() {
    static QTemporaryDir dir;
    static bool once = [] {
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + "/run").toUtf8());
        QDir().mkpath(dir.path() + "/config");
        QDir().mkpath(dir.path() + "/run");
        return true;
    }();
    (void)once;
    return dir;
}

using namespace kestrelle::res;

// The program's command names in the roles these tests give them.
constexpr int kCmdItem = ID_ITEM_ADD;                     // handled by the view
constexpr int kCmdDocOnly = ID_FILE_SET_MASTER_PASSWORD;  // handled by the document
constexpr int kCmdFrameRule = ID_ITEM_DELETE;             // the view handles it, the child frame rules on it
constexpr int kCmdUnknown = ID_APP_PREFERENCES;           // nobody handles it

inline void RegisterTestResources() {
    static bool done = false;
    if (done) return;
    done = true;
    using namespace kestrelle::platform;
    static const MenuTemplate menu128{
        IDR_MAINFRAME,
        {{"&File",
          0,
          {{"&New...\tCtrl+N", ID_FILE_NEW, {}},
           {"&Open...\tCtrl+O", ID_FILE_OPEN, {}},
           {nullptr, 0, {}},
           {"Recent File", ID_FILE_MRU_FILE1, {}},
           {nullptr, 0, {}},
           {"Preferences...", kCmdUnknown, {}},
           {"E&xit", ID_APP_EXIT, {}}}},
         {"&View", 0, {{"&Toolbar", ID_VIEW_TOOLBAR, {}}, {"&Status Bar", ID_VIEW_STATUS_BAR, {}}}}}};
    static const MenuTemplate menu129{IDR_KESTRELLE_TYPE,
                                      {{"&File",
                                        0,
                                        {{"&New...\tCtrl+N", ID_FILE_NEW, {}},
                                         {"&Close", ID_FILE_CLOSE, {}},
                                         {"&Save\tCtrl+S", ID_FILE_SAVE, {}},
                                         {"Save &As...", ID_FILE_SAVE_AS, {}},
                                         {"Pass&word...", kCmdDocOnly, {}},
                                         {nullptr, 0, {}},
                                         {"Recent File", ID_FILE_MRU_FILE1, {}},
                                         {nullptr, 0, {}},
                                         {"E&xit", ID_APP_EXIT, {}}}},
                                       {"&Edit",
                                        0,
                                        {{"&Delete\tDel", kCmdFrameRule, {}},
                                         {"&Copy",
                                          0,
                                          {{"&Copy\tCtrl+C", ID_EDIT_COPY, {}},
                                           {"&Password to Clipboard\tCtrl+P", ID_ITEM_PASSWORD_TO_CLIPBOARD, {}}}},
                                         {nullptr, 0, {}},
                                         {"&Add...\tInsert", kCmdItem, {}},
                                         {"Preferences...", kCmdUnknown, {}}}},
                                       {"&Window",
                                        0,
                                        {{"&New Window", ID_WINDOW_NEW, {}},
                                         {"&Cascade", ID_WINDOW_CASCADE, {}},
                                         {"&Tile", ID_WINDOW_TILE, {}},
                                         {"&Arrange Icons", ID_WINDOW_ARRANGE, {}}}}}};
    static const std::vector<AcceleratorTemplate> accelerators{{"Ctrl+N", ID_FILE_NEW},    {"Ctrl+S", ID_FILE_SAVE},
                                                               {"Ins", kCmdItem},          {"Del", kCmdFrameRule},
                                                               {"Return", ID_ITEM_MODIFY}, {"Enter", ID_ITEM_MODIFY}};
    static const ToolbarTemplate toolbar{IDR_TOOLBAR,
                                         32,
                                         {{ID_FILE_NEW, nullptr, nullptr, false},
                                          {ID_FILE_SAVE, nullptr, nullptr, false},
                                          {0, nullptr, nullptr, false},
                                          {kCmdItem, nullptr, nullptr, false},
                                          {ID_ITEM_PASSWORD_TO_CLIPBOARD, nullptr, nullptr, true}}};
    RegisterMenuTemplate(&menu128);
    RegisterMenuTemplate(&menu129);
    RegisterAccelerators(IDR_ACCELERATORS, &accelerators);
    RegisterToolbarTemplate(&toolbar);
    RegisterString(ID_FILE_NEW, "Create a new profile\nNew");
    RegisterString(ID_FILE_SAVE, "Save the active profile\nSave");
    RegisterString(kCmdItem, "Add a new item\nAdd");
    RegisterString(IDS_IDLE_MESSAGE, "Kestrelle, test build");
    RegisterString(ID_FILE_MRU_FILE1, "Open this profile");
}

// A document holding a byte string, written as "TDOC" + bytes.
class CTestDocument : public CDocumentBase {
public:
    QByteArray content;
    bool refuseNew = false;
    int failStoreAfter = -1;  // >= 0: the store writes that many bytes, then fails
    int serializeLoads = 0;

    bool OnNewDocument() override {
        if (!CDocumentBase::OnNewDocument()) return false;
        return !refuseNew;
    }
    bool WriteTo(kestrelle::CByteStream& out, QString& error) override {
        const QByteArray data = "TDOC" + content;
        if (failStoreAfter >= 0) {
            out.Write(data.constData(), std::min<size_t>(failStoreAfter, data.size()));
            error = QStringLiteral("An item could not be sealed.");
            return false;
        }
        out.Write(data.constData(), data.size());
        return true;
    }
    bool ReadFrom(kestrelle::CByteStream& in, QString& error) override {
        ++serializeLoads;
        QByteArray data(static_cast<int>(in.GetLength()), '\0');
        in.SeekToBegin();
        const size_t got = in.Read(data.data(), data.size());
        data.truncate(static_cast<int>(got));
        if (!data.startsWith("TDOC")) {
            error = QStringLiteral("Not a test document.");
            return false;
        }
        content = data.mid(4);
        return true;
    }
};

// A view recording what the framework tells it.
class CTestView : public CViewBase {
public:
    int updates = 0;
    std::vector<std::pair<bool, bool>> activations;  // (activate, activated == deactivated)
    QStringList trail;                               // commands that reached the view
    bool selection = false;

    CTestView() {
        MapCommand(kCmdItem, [this] { trail << QStringLiteral("view:item"); });
        MapCommand(kCmdFrameRule, [this] { trail << QStringLiteral("view:delete"); });
        MapUpdate(ID_ITEM_PASSWORD_TO_CLIPBOARD, [this](CCommandUpdate& u) { u.Enable(selection); });
        MapCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD, [this] { trail << QStringLiteral("view:password"); });
        MapCommand(ID_EDIT_COPY, [this] { trail << QStringLiteral("view:copy"); });
        MapUpdate(ID_EDIT_COPY, [this](CCommandUpdate& u) { u.Enable(selection); });
    }
    void OnUpdate(CViewBase*, long) override { ++updates; }
    void OnActivateView(bool activate, CViewBase* activated, CViewBase* deactivated) override {
        activations.emplace_back(activate, activated == deactivated);
    }
};

// Test documents in plain frames with test views.
inline DocumentType TestDocumentType() {
    return {QStringLiteral("Profile"),
            QStringLiteral("Kestrelle Profile"),
            QStringLiteral(".KSF"),
            IDR_KESTRELLE_TYPE,
            0,  // no icon
            [] { return new CTestDocument; },
            [] { return new CChildFrameBase; },
            [] { return new CTestView; }};
}

inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The main frame every frame test starts from: the status bar's indicators.
inline CMainFrameBase::Config TestFrameConfig() {
    CMainFrameBase::Config config;
    config.indicators = {ID_INDICATOR_ITEMS, ids::kIndicatorCaps, ids::kIndicatorNum, ids::kIndicatorScroll};
    return config;
}

// Test mode, an application with the test document template and five recent
// files, and a main frame made from config, shown at 900x600. False when the
// frame could not be made.
inline bool StartApplication(std::unique_ptr<CApplicationBase>& app, CMainFrameBase*& main,
                             const CMainFrameBase::Config& config = TestFrameConfig()) {
    testing::EnableTestMode(true);
    app = std::make_unique<CApplicationBase>();
    app->SetDocumentType(TestDocumentType());
    app->LoadStdProfileSettings(5);
    main = new CMainFrameBase;
    main->setWindowTitle(QStringLiteral("Kestrelle"));
    const bool created = main->Create(config);
    main->resize(900, 600);
    main->show();
    return created;
}

// Closes every document, ends the frame and the application, and test mode.
inline void StopApplication(std::unique_ptr<CApplicationBase>& app, CMainFrameBase*& main) {
    app->CloseAllDocuments();
    delete main;
    main = nullptr;
    app.reset();
    FlushDeletes();
    testing::EnableTestMode(false);
}

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(data) == data.size();
}

}  // namespace testsupport
