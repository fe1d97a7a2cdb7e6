#pragma once
// Shared pieces of the platform tests: private user folders, a small set of
// resources, and a tiny document and view.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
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
constexpr int kCmdItem = ID_ITEM_ADD;                     // the view's, always enabled
constexpr int kCmdDocOnly = ID_FILE_SET_MASTER_PASSWORD;  // in the menus, handled by nobody
constexpr int kCmdRuled = ID_ITEM_DELETE;                 // the view's, its rule says whether it runs
constexpr int kCmdUnknown = ID_APP_PREFERENCES;           // nobody handles it

inline void RegisterTestResources() { RegisterString(IDS_IDLE_MESSAGE, "Kestrelle, test build"); }

// Commands in the menus that nobody handles: greyed.
inline std::vector<CommandBinding> UnhandledCommands() {
    return Bind(
        std::vector<Command<CMainFrameBase>>{{{kCmdDocOnly, "Pass&word..."}}, {{kCmdUnknown, "Preferences..."}}});
}

inline std::map<int, std::vector<MenuEntry>> TestMenus() {
    return {{IDR_MAINFRAME,
             {{0,
               "&File",
               {{ID_FILE_NEW},
                {ID_FILE_OPEN},
                kMenuSeparator,
                {ID_FILE_MRU_FILE1},
                kMenuSeparator,
                {kCmdUnknown},
                {ID_APP_EXIT}}},
              {0, "&View", {{ID_VIEW_TOOLBAR}, {ID_VIEW_STATUS_BAR}}}}},
            {IDR_KESTRELLE_TYPE,
             {{0,
               "&File",
               {{ID_FILE_NEW},
                {ID_FILE_CLOSE},
                {ID_FILE_SAVE},
                {ID_FILE_SAVE_AS},
                {kCmdDocOnly},
                kMenuSeparator,
                {ID_FILE_MRU_FILE1},
                kMenuSeparator,
                {ID_APP_EXIT}}},
              {0,
               "&Edit",
               {{kCmdRuled},
                {0, "&Copy", {{ID_EDIT_COPY}, {ID_ITEM_PASSWORD_TO_CLIPBOARD}}},
                kMenuSeparator,
                {kCmdItem},
                {kCmdUnknown}}},
              {0, "&Window", {{ID_WINDOW_NEW}, {ID_WINDOW_CASCADE}, {ID_WINDOW_TILE}, {ID_WINDOW_ARRANGE}}}}}};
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
    bool allowRuled = true;
    int modified = 0;

    static std::vector<Command<CTestView>> Commands() {
        const auto needsSelection = [](CTestView& v) { return Enabled(v.selection); };
        return {
            {{kCmdItem, "&Add...\tInsert", "Ins", "Add a new item", "Add"},
             [](CTestView& v) { v.trail << QStringLiteral("view:item"); }},
            {{kCmdRuled, "&Delete\tDel", "Del"},
             [](CTestView& v) { v.trail << QStringLiteral("view:delete"); },
             [](CTestView& v) { return Enabled(v.allowRuled); }},
            {{ID_EDIT_COPY, "&Copy\tCtrl+C"},
             [](CTestView& v) { v.trail << QStringLiteral("view:copy"); },
             needsSelection},
            {{ID_ITEM_PASSWORD_TO_CLIPBOARD, "&Password to Clipboard\tCtrl+P"},
             [](CTestView& v) { v.trail << QStringLiteral("view:password"); },
             needsSelection},
            {{ID_ITEM_MODIFY, nullptr, "Return;Enter"}, [](CTestView& v) { ++v.modified; }},
        };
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

// The main frame every frame test starts from: the test menus and toolbar,
// the status bar's indicators.
inline CMainFrameBase::Config TestFrameConfig() {
    CMainFrameBase::Config config;
    config.commands = Bind(CTestView::Commands());
    for (const CommandBinding& command : UnhandledCommands()) config.commands.push_back(command);
    config.menus = TestMenus();
    config.toolbar = {ID_FILE_NEW, ID_FILE_SAVE, 0, kCmdItem, ID_ITEM_PASSWORD_TO_CLIPBOARD};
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
