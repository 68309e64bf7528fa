#pragma once

#include <QString>

// A path in the user's temporary folder for the workbook of an export that compared first and second,
// named after their file names ("first.bin vs second.bin.xlsx"; a long name is shortened) and not yet
// taken: " (2)", " (3)" ... is added before ".xlsx" when it is.
QString TemporaryWorkbookPath(const QString& first, const QString& second);
