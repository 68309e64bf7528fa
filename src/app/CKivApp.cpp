#include "app/CKivApp.h"

#include "app/CDesktopOpener.h"
#include "app/CMainFrame.h"
#include "app/FileArguments.h"

#include <QCoreApplication>
#include <QTimer>
#include <clocale>

void CKivApp::InitSettingsAndResources()
{
    Q_INIT_RESOURCE(kiv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiv"));
    CDesktopOpener::Install();
}

CKivApp::CKivApp() = default;
CKivApp::~CKivApp() = default;

bool CKivApp::InitInstance(const QStringList& arguments)
{
    // Dates in the file descriptions follow the user's locale.
    std::setlocale(LC_ALL, "");
    InitSettingsAndResources();
    m_settingsLocation.Use();
    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->ShowAsPlaced();
    // Once the window is up, so that a message about the files shows over it.
    QTimer::singleShot(0, m_pFrame.get(),
                       [this, names = FileArguments(arguments)] { OpenFileArguments(*m_pFrame, names); });
    return m_pFrame->isVisible();
}
