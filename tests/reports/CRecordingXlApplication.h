/*
 * Plays the whole spreadsheet object model in memory, so that a test can compare which calls were
 * made and in what order. Workbook, sheet and range objects pass their calls to Record, which adds
 * a line to the shared log or throws. Reaching a part such as Font or Interior adds no line; it
 * sets a prefix that the next property put uses up. Ranges refer back to the application, so it
 * must outlive them.
 */
#pragma once

// A spreadsheet application that only writes down the calls made to it, one line each, as
// "Range(A4:F4).Font.Size=8" or "Cells.Item(5,1).Value2=1" (text values in quotation marks), and fails
// the call whose line starts with a chosen text.

#include "reports/XlObjectModel.h"

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// What a recording application was asked; it outlives the application, which the export owns.
struct CXlCallLog
{
    // In call order. The call that was made to fail is missing, because Record throws before it
    // appends.
    std::vector<std::string> calls;
    // The first call whose line starts with this fails with CXlError("refused"), or with std::bad_alloc
    // when bOutOfMemory is set.
    std::string strFailAt;
    bool bOutOfMemory = false;

    // The calls that start with prefix.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; an empty prefix matches every line.
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
};

class CRecordingXlApplication : public IXlApplication
{
public:
    explicit CRecordingXlApplication(CXlCallLog& log) : m_log(log) {}

    IXlWorkbooks& Workbooks() override { return m_workbooks; }
    void PutVisible(bool visible) override { Record(visible ? "Visible=true" : "Visible=false"); }

    void Record(const std::string& call)
    {
        if (!m_log.strFailAt.empty() && call.rfind(m_log.strFailAt, 0) == 0)
        {
            // Cleared before the throw, so one setting fails one call: with "Range(A4" the first
            // such call throws and a repeat of it is recorded.
            m_log.strFailAt.clear();
            if (m_log.bOutOfMemory)
                throw std::bad_alloc();
            throw CXlError("refused");
        }
        m_log.calls.push_back(call);
    }

private:
    static std::string Number(double value)
    {
        // The stream's default format keeps six significant digits and no trailing zeros: 8.0
        // becomes "8", 2.5 stays "2.5" and 1234567 becomes "1.23457e+06".
        std::ostringstream text;
        text << value;
        return text.str();
    }

    // One object is the range and its interior, font and borders at once. Only IXlRange is a
    // public base; the other interfaces are reached through the getters, which may convert to them
    // inside the class.
    class CRange : public IXlRange, IXlInterior, IXlFont, IXlBorders, IXlBorder
    {
    public:
        CRange(CRecordingXlApplication& app, std::string name) : m_app(app), m_strName(std::move(name)) {}

        // The new range carries the longer name and starts with no part, whatever this one had
        // reached. Nothing is logged until a property is put.
        std::unique_ptr<IXlRange> Item(int row, int column) override
        {
            return std::make_unique<CRange>(m_app, m_strName + ".Item(" + std::to_string(row) + "," +
                                                       std::to_string(column) + ")");
        }
        void PutValue2(CXlValue value) override
        {
            // The quotes keep a text '5' apart from the number 5 in the log.
            const auto* text = std::get_if<std::string>(&value);
            Put("Value2", text ? "'" + *text + "'" : Number(std::get<double>(value)));
        }
        IXlInterior& Interior() override
        {
            m_strPart = ".Interior";
            return *this;
        }
        void PutColorIndex(int index) override { Put("ColorIndex", std::to_string(index)); }
        void PutHorizontalAlignment(int alignment) override
        {
            Put("HorizontalAlignment", std::to_string(alignment));
        }
        IXlFont& Font() override
        {
            m_strPart = ".Font";
            return *this;
        }
        void PutSize(double points) override { Put("Size", Number(points)); }
        void PutBold(bool bold) override { Put("Bold", bold ? "true" : "false"); }
        void PutColumnWidth(double width) override { Put("ColumnWidth", Number(width)); }
        void PutNumberFormat(const std::string& format) override { Put("NumberFormat", "'" + format + "'"); }
        IXlBorders& Borders() override
        {
            m_strPart = ".Borders";
            return *this;
        }
        IXlBorder& Item(int index) override
        {
            // Replaces the prefix that Borders() set and does not add to it:
            // Borders().Item(7).PutLineStyle(1) ends in ".Borders(7).LineStyle=1".
            m_strPart = ".Borders(" + std::to_string(index) + ")";
            return *this;
        }
        void PutLineStyle(int style) override { Put("LineStyle", std::to_string(style)); }

    private:
        void Put(const std::string& property, const std::string& value)
        {
            m_app.Record(m_strName + m_strPart + "." + property + "=" + value);
            // The prefix serves one put, so that a later ColumnWidth is not logged under ".Font".
            // A caller has to go through Font() again for each font property to have it logged as
            // one.
            m_strPart.clear();
        }

        CRecordingXlApplication& m_app;
        std::string m_strName;
        std::string m_strPart; // the sub-object reached last (".Font"), until its property is put
    };

    class CWorksheet : public IXlWorksheet
    {
    public:
        explicit CWorksheet(CRecordingXlApplication& app) : m_app(app), m_cells(app, "Cells") {}
        // The same member is returned each time and lives as long as the sheet, while Range and
        // Item hand the caller a new object to own.
        IXlRange& Cells() override { return m_cells; }
        std::unique_ptr<IXlRange> Range(const std::string& address) override
        {
            return std::make_unique<CRange>(m_app, "Range(" + address + ")");
        }

    private:
        CRecordingXlApplication& m_app;
        CRange m_cells;
    };

    class CWorkbooks : public IXlWorkbooks, IXlWorkbook, IXlSheets
    {
    public:
        explicit CWorkbooks(CRecordingXlApplication& app) : m_app(app), m_sheet(app) {}
        IXlWorkbook& Add() override
        {
            m_app.Record("Workbooks.Add");
            return *this;
        }
        IXlSheets& Worksheets() override { return *this; }
        // The index is not checked: whichever sheet is asked for, the single one comes back, and
        // only the log tells which it was.
        IXlWorksheet& Item(int index) override
        {
            m_app.Record("Worksheets.Item(" + std::to_string(index) + ")");
            return m_sheet;
        }

    private:
        CRecordingXlApplication& m_app;
        CWorksheet m_sheet;
    };

    CXlCallLog& m_log;
    // Gets the application while it is still being built, which works because the nested
    // constructors only store the reference and call nothing on it.
    CWorkbooks m_workbooks{*this};
};
