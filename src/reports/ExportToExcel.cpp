#include "reports/ExportToExcel.h"

#include "compare/CComparisonState.h"
#include "compare/CLongOperation.h"
#include "reports/CExcelSheet.h"

#include <string>

namespace
{
const char* const kCaption = "Export error";

// The wait cursor from construction to destruction.
class CWaitCursor
{
public:
    explicit CWaitCursor(CHost& host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~CWaitCursor() { m_host.EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    CHost& m_host;
};

void FillRows(CComparisonState& state, CExcelSheet& sheet, CLongOperation& operation)
{
    const CDiscrepancyArray& records = state.m_arrDiscrepancies;
    const std::size_t count = records.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        sheet.AddRecord(i + 1, records[i]);
        // The bar reaches 100 with the last row; a single row leaves it at 0.
        operation.SetProgress(i, count - 1);
        if (operation.AskToStop("Interrupt export to Excel?"))
            break;
    }
}

// Fills and shows the workbook; returns the message of a failure, empty when there was none. The
// progress and the wait cursor have ended before a failure's message is made.
std::string Export(CComparisonState& state, IXlApplication& application)
{
    try
    {
        CExcelSheet sheet(application, CReportLook{state.m_settings.m_bAdditional, state.m_nRadix,
                                                   state.m_bOemDecode, state.m_strFirstPath, state.m_strSecondPath});
        sheet.Begin();
        const CWaitCursor waitCursor(state.Host());
        CLongOperation operation(state, "Press Esc key to interrupt a process");
        FillRows(state, sheet, operation);
        sheet.Finish(state.m_arrDiscrepancies.size());
        operation.End();
        application.PutVisible(true);
        return {};
    }
    catch (const CXlError& failure)
    {
        return std::string("Export to Excel error:\n") + failure.what();
    }
    catch (...)
    {
        return "Unknown export to Excel error";
    }
}
} // namespace

bool ExportToExcel(CComparisonState& state, const FConnectSpreadsheet& connect)
{
    CHost& host = state.Host();
    if (state.m_arrDiscrepancies.size() > kMaxExcelRecords)
    {
        host.MessageBox("Too many discrepancies for sending to Excel", "Kiv", EButtons::Ok, EIcon::Stop);
        return false;
    }
    const std::unique_ptr<IXlApplication> application = connect();
    if (!application)
    {
        host.MessageBox("Can't open Excel", kCaption, EButtons::Ok, EIcon::Stop);
        return false;
    }
    const std::string error = Export(state, *application);
    if (error.empty())
        return true;
    host.MessageBox(error, kCaption, EButtons::Ok, EIcon::Stop);
    return false;
}
