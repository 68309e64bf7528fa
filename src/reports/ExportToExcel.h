#pragma once

#include "reports/XlObjectModel.h"

#include <functional>
#include <memory>

class CComparisonState;

// Connects to the spreadsheet application; empty when there is none to connect to.
using FConnectSpreadsheet = std::function<std::unique_ptr<IXlApplication>()>;

// The spreadsheet export of the whole store of state, with the layout of the last comparison and the
// display radix and OEM switch as they are now. More than 65530 records are refused ("Too many
// discrepancies for sending to Excel") before connecting; no application gives "Can't open Excel".
// The rows are filled with progress and Esc ("Interrupt export to Excel?"; Yes keeps the rows so far
// and still formats them and states the full count), and the application is made visible at the end.
// A failing call ends the export with "Export to Excel error:\n" and its reason, any other failure with
// "Unknown export to Excel error". Every path out leaves state not busy. Returns true when the
// application was made visible with the workbook.
bool ExportToExcel(CComparisonState& state, const FConnectSpreadsheet& connect);

// The most records a sheet takes beside its titles, headings and count.
constexpr std::size_t kMaxExcelRecords = 65530;
