#include "reports/ExportToExcel.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "reports/CWorkbookSink.h"

CWriteResult ExportToExcel(CComparisonState& state, const FConnectSpreadsheet& connect)
{
    CLongOperation operation(state.Host(), state.m_busy);
    const CWriteResult failed = {EWriteOutcome::Failed, std::string(), 0};
    if (state.m_arrDiscrepancies.size() > kMaxExcelRecords)
    {
        operation.Fail(MakeMessage(EMessage::TooManyForExcel));
        return failed;
    }
    const std::unique_ptr<IXlApplication> application = connect();
    if (!application)
    {
        operation.Fail(MakeMessage(EMessage::CannotOpenExcel));
        return failed;
    }
    CWorkbookSink sink(*application, state.Slot(kFirstSide).m_strPath, state.Slot(kSecondSide).m_strPath);
    const CWriteResult result = WriteRecords(state.m_arrDiscrepancies, LookOf(state), sink, operation);
    if (result.eOutcome == EWriteOutcome::Failed)
        operation.Fail(sink.UnknownFailure() ? MakeMessage(EMessage::UnknownExcelError)
                                             : MakeMessage(EMessage::ExcelError, result.strError));
    return result;
}
