#pragma once

#include "reports/WriteRecords.h"
#include "reports/XlObjectModel.h"

#include <cstddef>
#include <functional>
#include <memory>

class CComparisonState;

// Connects to the spreadsheet application; empty when there is none to connect to.
using FConnectSpreadsheet = std::function<std::unique_ptr<IXlApplication>()>;

// The spreadsheet export of the whole store of state, with the look of the records as it is now
// (LookOf), written by WriteRecords to a workbook sink. More than 65530 records are refused ("Too many
// discrepancies for sending to Excel") before connecting; no application fails with "Can't open Excel".
// Yes to "Interrupt export to Excel?" keeps the rows so far, formatted, with the full count below. A
// failing call ends the export with "Export to Excel error:\n" and the application's reason, any other
// failure with "Unknown export to Excel error": the result carries that message for the front end to
// show, and why (the application's reason). Every path out leaves state not busy. Failed unless the
// application was shown with the workbook; the result also says how many records were written.
CWriteResult ExportToExcel(CComparisonState& state, const FConnectSpreadsheet& connect);

// The most records a sheet takes beside its titles, headings and count.
constexpr std::size_t kMaxExcelRecords = 65530;
