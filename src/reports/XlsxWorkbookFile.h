#pragma once

#include "reports/CSheetModel.h"

#include <cstdint>
#include <string>

// Writes sheet as the only worksheet ("Sheet1") of an .xlsx workbook at path: text cells as strings,
// numbers as numbers, each cell with the fill, alignment, font, number format and borders of its style,
// and the column widths. With bNewFile the file must not exist yet (it is created without following a
// link); otherwise it is replaced. An existing path that is not a regular file is refused. The
// library's temporary files stand in the workbook's folder. The file is read back (CheckXlsxWorkbook)
// before success. Throws CXlError with the reason when the workbook cannot be written, or was written
// incomplete; a file left incomplete is removed.
void WriteXlsxWorkbook(const std::string& path, const CSheetModel& sheet, bool bNewFile);
