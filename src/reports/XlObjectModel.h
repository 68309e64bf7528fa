#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

// The spreadsheet application as the export drives it: the objects of a desktop spreadsheet's automation
// model and the members the export uses, with their numeric codes. Rows and columns count from 1; a cell
// address is "B5", a range "A4:F9", whole columns "A:A" or "A:G". Every call that cannot be carried out
// throws CXlError with a text for the person; the object is then left as the calls before it made it.
// Objects returned by reference live as long as the object they came from.

class CXlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What Value2 puts into a cell: text stays text whatever it looks like, a number is a number.
using CXlValue = std::variant<std::string, double>;

// HorizontalAlignment codes.
enum : int
{
    kXlAlignGeneral = 1,
    kXlAlignLeft = 2,
    kXlAlignCenter = 3,
    kXlAlignRight = 4
};

// Borders.Item indexes.
enum : int
{
    kXlEdgeLeft = 7,
    kXlEdgeTop = 8,
    kXlEdgeBottom = 9,
    kXlEdgeRight = 10,
    kXlInsideVertical = 11,
    kXlInsideHorizontal = 12
};

// LineStyle codes.
enum : int
{
    kXlContinuous = 1,
    kXlLineStyleNone = -4142
};

// Interior.ColorIndex: 1 to 56 in the default palette (15 is light grey), or none.
constexpr int kXlColorIndexNone = -4142;

class IXlInterior
{
public:
    virtual ~IXlInterior() = default;
    virtual void PutColorIndex(int index) = 0;
};

class IXlFont
{
public:
    virtual ~IXlFont() = default;
    virtual void PutSize(double points) = 0;
    virtual void PutBold(bool bold) = 0;
};

class IXlBorder
{
public:
    virtual ~IXlBorder() = default;
    virtual void PutLineStyle(int style) = 0;
};

class IXlBorders
{
public:
    virtual ~IXlBorders() = default;
    // One of the edge and inside lines by its index (kXlEdgeLeft to kXlInsideHorizontal).
    virtual IXlBorder& Item(int index) = 0;
};

class IXlRange
{
public:
    virtual ~IXlRange() = default;
    // The cell at row and column counted from the range's first cell (for Cells, the sheet's A1).
    virtual std::unique_ptr<IXlRange> Item(int row, int column) = 0;
    // Every cell of the range takes the value.
    virtual void PutValue2(CXlValue value) = 0;
    virtual IXlInterior& Interior() = 0;
    virtual void PutHorizontalAlignment(int alignment) = 0;
    virtual IXlFont& Font() = 0;
    // The width of the range's columns, in characters of the default font (0 to 255).
    virtual void PutColumnWidth(double width) = 0;
    virtual void PutNumberFormat(const std::string& format) = 0;
    virtual IXlBorders& Borders() = 0;
};

class IXlWorksheet
{
public:
    virtual ~IXlWorksheet() = default;
    // Every cell of the sheet.
    virtual IXlRange& Cells() = 0;
    virtual std::unique_ptr<IXlRange> Range(const std::string& address) = 0;
};

class IXlSheets
{
public:
    virtual ~IXlSheets() = default;
    // The sheet at 1-based index.
    virtual IXlWorksheet& Item(int index) = 0;
};

class IXlWorkbook
{
public:
    virtual ~IXlWorkbook() = default;
    virtual IXlSheets& Worksheets() = 0;
};

class IXlWorkbooks
{
public:
    virtual ~IXlWorkbooks() = default;
    // A new workbook from the default template.
    virtual IXlWorkbook& Add() = 0;
};

class IXlApplication
{
public:
    virtual ~IXlApplication() = default;
    virtual IXlWorkbooks& Workbooks() = 0;
    // Showing the application shows the person its workbooks.
    virtual void PutVisible(bool visible) = 0;
};
