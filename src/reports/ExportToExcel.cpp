/*
 * Exports the records to a spreadsheet: it checks their number, connects, lets WriteRecords drive
 * a workbook sink, and turns a failure that has no message yet into one.
 */
#include "reports/ExportToExcel.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "reports/CWorkbookSink.h"

namespace
{
CWriteResult Export(CComparisonState& state, const FConnectSpreadsheet& connect, CLongOperation& operation)
{
    if (state.m_arrDiscrepancies.size() > kMaxExcelRecords)
        return WriteFailure(MakeMessage(EMessage::TooManyForExcel));
    const std::unique_ptr<IXlApplication> application = connect();
    if (!application)
        return WriteFailure(MakeMessage(EMessage::CannotOpenExcel));
    // The sink works on the application by reference, so the application is declared first and
    // outlives it.
    CWorkbookSink sink(*application, state.Slot(kFirstSide).m_strPath, state.Slot(kSecondSide).m_strPath);
    CWriteResult result = WriteRecords(state.m_arrDiscrepancies, LookOf(state), sink, operation);
    // A failure that already carries a message passes unchanged; only one without is explained
    // from the sink.
    if (result.eOutcome == EWriteOutcome::Failed && !result.failure)
        result.failure = sink.UnknownFailure() ? MakeMessage(EMessage::UnknownExcelError)
                                               : MakeMessage(EMessage::ExcelError, result.strError);
    return result;
}
} // namespace

CWriteResult ExportToExcel(CComparisonState& state, const FConnectSpreadsheet& connect)
{
    CLongOperation operation(state.Host(), state.m_busy);
    return Export(state, connect, operation);
}
