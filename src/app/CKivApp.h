#pragma once

#include "app/CSettingsLocation.h"

#include <QStringList>
#include <memory>

class CMainFrame;

// Start-up of the program: the locale, where settings live (QSettings "Quillon"/"Kiv", whose files are
// checked before they are read: see CSettingsLocation), the resources, the main window and the command
// line. File names on the command line are handled once the window is up (OpenFileArguments): one is
// the empty document's name, two are opened, none is compared.
// With KIV_AUTO_COMPARE=<first>:<second> in the environment, both files are opened and compared as
// soon as the window is up; with KIV_AUTO_QUIT set as well, every message box takes its default answer,
// the time until the summary showed is printed on standard error, and the program ends. KIV_AUTO_EXPORT
// set too exports the discrepancies to a workbook after comparing, names it instead of opening it, and
// prints the time from the command to the workbook written.
class CKivApp
{
public:
    CKivApp();
    ~CKivApp();

    // Builds the main window, processes the command line and shows the window; true when it is up.
    bool InitInstance(const QStringList& arguments);
    CMainFrame* MainFrame() const { return m_pFrame.get(); }

    // Names the settings and loads the resources; also what tests call before building a frame.
    static void InitSettingsAndResources();

private:
    void AutoCompare(const QString& files);

    // Outlives the frame, which saves its settings when it is destroyed.
    CSettingsLocation m_settingsLocation;
    std::unique_ptr<CMainFrame> m_pFrame;
};
