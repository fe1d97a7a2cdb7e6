#include "app/KestrelleApp.h"

#include <QDir>
#include <QFileInfo>

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PreferencesCommand.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/PrintCommands.h"
#include "platform/Dialogs.h"
#include "platform/DisplayFont.h"
#include "platform/Document.h"
#include "platform/Resources.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleApp::CKestrelleApp() {
    CFindHistory::Attach(&m_findHistory);
    // View > Font: the chosen font goes into the settings, which are saved,
    // and then to every open view.
    CKestrelleView::SetFontChosenHandler([this](const QFont& font) {
        m_settings.m_lfDisplay = LogFontFromFont(font);
        m_settings.SaveToRegistry();
        ApplyDisplayFont();
    });
    // The printer's setup, for every profile window (enabled also without one).
    MapCommand(ID_FILE_PRINT_SETUP, [] { RunPageSetupDialog(kestrelle::doc::SharedPrinter()); });
    MapCommand(ID_APP_PREFERENCES, [this] { kestrelle::RunPreferences(m_settings, [this] { ApplyDisplayFont(); }); });
}

CKestrelleApp::~CKestrelleApp() {
    CKestrelleView::SetSettings(nullptr);
    CKestrelleView::SetFontChosenHandler(nullptr);
    CFindHistory::Attach(nullptr);
    // Windows go before the documents and templates of the base.
    if (m_mainFrame) {
        CloseAllDocuments();
        m_mainFrame.reset();
    }
}

CKestrelleApp* CKestrelleApp::Instance() { return dynamic_cast<CKestrelleApp*>(CApplicationBase::Instance()); }

bool CKestrelleApp::ApplyDisplayFont() {
    CKestrelleView::SetDisplayFont(FontFromLogFont(m_settings.m_lfDisplay));
    return CKestrelleView::ApplyDisplayFontToAllViews();
}

QString CKestrelleApp::ProfilePathOf(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // "/boot" and "/newinst" are switches; an absolute path is not.
        if (argument.compare(QLatin1String("/boot"), Qt::CaseInsensitive) == 0 ||
            argument.compare(QLatin1String("/newinst"), Qt::CaseInsensitive) == 0 || argument.startsWith('-'))
            continue;
        return argument;
    }
    return QString();
}

bool CKestrelleApp::InitInstance(const QStringList& arguments) {
    RegisterAll();
    LoadStdProfileSettings(kRecentFileCount);
    m_settings.LoadFromRegistry();
    CKestrelleView::SetDisplayFont(FontFromLogFont(m_settings.m_lfDisplay));
    CKestrelleView::SetSettings(&m_settings);
    m_findHistory.LoadHistory();

    AddDocTemplate(new CDocumentTemplate(
        LoadResString(IDS_DOC_TEMPLATE), IDR_KESTRELLE_TYPE, IDI_PROFILE_ICON, [] { return new CKestrelleDoc; },
        [] { return new CChildFrame; }, [] { return new CKestrelleView; }));

    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->Create();
    m_mainFrame->show();

    const QString path = ProfilePathOf(arguments);
    if (!path.isEmpty()) OpenDocumentFile(QFileInfo(path).absoluteFilePath());
    return true;
}
