#include "app/CKivApp.h"

#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"

#include <QCoreApplication>
#include <QTimer>

#include <clocale>

void CKivApp::InitSettingsAndResources()
{
    Q_INIT_RESOURCE(kiv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillon"));
    QCoreApplication::setApplicationName(QStringLiteral("Kiv"));
}

CKivApp::CKivApp() = default;
CKivApp::~CKivApp() = default;

bool CKivApp::InitInstance(const QStringList& arguments)
{
    // Dates in the file descriptions follow the user's locale.
    std::setlocale(LC_ALL, "");
    InitSettingsAndResources();
    m_pFrame = std::make_unique<CMainFrame>();
    for (const QString& argument : arguments.mid(1))
    {
        if (!argument.startsWith(QLatin1Char('-')))
        {
            CRecentFileList::Add(argument);
            break;
        }
    }
    m_pFrame->ShowAsPlaced();

    const QString autoCompare = qEnvironmentVariable("KIV_AUTO_COMPARE");
    const qsizetype colon = autoCompare.indexOf(QLatin1Char(':'));
    if (colon > 0)
    {
        QTimer::singleShot(0, m_pFrame.get(), [frame = m_pFrame.get(), autoCompare, colon] {
            frame->OpenAndCompare(autoCompare.left(colon), autoCompare.mid(colon + 1));
        });
    }
    return true;
}
