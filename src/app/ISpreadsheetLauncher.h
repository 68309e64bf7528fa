#pragma once

#include <QString>

// The desktop's spreadsheet application, behind one seam so that tests can stand in for it.
class ISpreadsheetLauncher
{
public:
    virtual ~ISpreadsheetLauncher() = default;

    // Whether the desktop has an application that opens .xlsx workbooks.
    virtual bool HasApplication() = 0;
    // Opens the workbook at path in that application; false when it could not be started.
    virtual bool Open(const QString& path) = 0;
};
