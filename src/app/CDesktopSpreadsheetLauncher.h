#pragma once

#include "app/ISpreadsheetLauncher.h"

// The spreadsheet application of the desktop: on Linux the default application that xdg-mime names
// for the .xlsx type (none when xdg-mime is missing or names nothing), opened through CDesktopOpener.
// Elsewhere the system's file associations are trusted, and only the opening can fail.
class CDesktopSpreadsheetLauncher : public ISpreadsheetLauncher
{
public:
    bool HasApplication() override;
    bool Open(const QString& path) override;
};
