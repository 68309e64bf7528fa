#pragma once

#include <cstdint>
#include <string>

// Reads the workbook at path back: a complete zip archive whose sheet ("xl/worksheets/sheet1.xml")
// unpacks whole to its size and checksum and holds nRows rows. Throws CXlError with the reason when it
// does not.
void CheckXlsxWorkbook(const std::string& path, std::uint32_t nRows);
