#pragma once

#include "compare/CDiscrepancy.h"
#include "reports/CRecordLook.h"

#include <string>

// The fixed-width columns that the text report and the printed pages share: an address 20 characters
// wide, a code and a character 10 each, for the first file and then the second, the second file's
// address only in the two-address layout. Widths count characters, not bytes; a longer cell is not cut.

// The headings of the columns: "Address" (or "Address #1"), "Code #1", "Char. #1", ["Address #2"],
// "Code #2", "Char. #2"; the last one is not padded.
void AppendReportHeadings(std::string& out, const CRecordLook& look);
// The cells of one record, every one padded to its width. Characters stay raw (a zero byte gives an
// empty cell of ten blanks). A gap (two addresses) shows "N bytes" over the code and character cells of
// the file that holds them and "gap" over those of the other.
void AppendReportCells(std::string& out, const CDiscrepancy& record, const CRecordLook& look);
// Appends text and blanks up to width characters, text counting as characters.
void AppendPadded(std::string& out, const char* text, std::size_t width);
