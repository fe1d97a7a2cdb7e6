#pragma once
// CKestrelleApp: the application object. InitInstance registers the
// resources, reads the recent-file list, adds the profile document template
// (CKestrelleDoc in a CChildFrame with a CKestrelleView, menu 129, icon 129),
// reads the settings record (the list font comes from it), creates the main
// frame and carries out the command line (a profile path opens that profile). Single instance, the tray and the hotkeys
// attach here later.
#include <QStringList>
#include <memory>

#include "app/AppSettings.h"
#include "doc/FindHistory.h"
#include "platform/Application.h"

class CMainFrame;

class CKestrelleApp : public kestrelle::platform::CApplicationBase {
public:
    CKestrelleApp();
    ~CKestrelleApp() override;

    static CKestrelleApp* Instance();

    // arguments: the command line without the program name. False when the
    // main window could not be made.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* MainFrameWindow() const { return m_mainFrame.get(); }
    CAppSettings& Settings() { return m_settings; }
    CFindHistory& FindHistory() { return m_findHistory; }
    // Gives every open view the display font of the settings; false when
    // there is no document template.
    bool ApplyDisplayFont();

    // The profile file type on this user's desktop (FileTypeRegistration.h),
    // for this program's path; silent, as the Maintenance page wants.
    void RegisterFileTypes(bool bCompat) override;
    void UnregisterFileTypes() override;

    // Help > About: the About page alone in its sheet.
    void OnAppAbout();

    // The profile path of a command line (the first argument that is not a
    // switch), or an empty text.
    static QString ProfilePathOf(const QStringList& arguments);

private:
    // Saved when the application object goes (after the windows).
    CAppSettings m_settings;
    // The search text, options and history of Find, for every profile window.
    CFindHistory m_findHistory;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
