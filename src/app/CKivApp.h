#pragma once

#include "app/CSettingsLocation.h"

#include <QStringList>
#include <memory>

class CMainFrame;

// Start-up of the program: the locale, where settings live (QSettings "Quillon"/"Kiv", whose files are
// checked before they are read: see CSettingsLocation), the resources, the main window and the command
// line. File names on the command line are handled once the window is up (OpenFileArguments): one is
// the empty document's name, two are opened, none is compared.
class CKivApp
{
public:
    CKivApp();
    ~CKivApp();

    // Builds the main window, processes the command line and shows the window; true when it is up.
    bool InitInstance(const QStringList& arguments);
    CMainFrame* MainFrame() const { return m_pFrame.get(); }

    // Names the settings, loads the resources and installs the desktop opener (CDesktopOpener); also what
    // tests call before building a frame.
    static void InitSettingsAndResources();

private:
    // Outlives the frame, which saves its settings when it is destroyed.
    CSettingsLocation m_settingsLocation;
    std::unique_ptr<CMainFrame> m_pFrame;
};
