/*
 * HasApplication asks CDesktopOpener about the workbook type alone, so no file need exist yet;
 * Open hands over the path as a file URL.
 */
#include "app/CDesktopSpreadsheetLauncher.h"

#include "app/CDesktopOpener.h"

#include <QUrl>

namespace
{
const char* const kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
} // namespace

bool CDesktopSpreadsheetLauncher::HasApplication()
{
    return CDesktopOpener::HasDefaultApplication(QString::fromLatin1(kWorkbookType));
}

bool CDesktopSpreadsheetLauncher::Open(const QString& path)
{
    return CDesktopOpener::Open(QUrl::fromLocalFile(path));
}
