#include "reports/WriteReport.h"

#include "compare/CComparisonState.h"
#include "compare/CLongOperation.h"

namespace
{
bool WriteRows(CComparisonState& state, IReportForm& form, CReportFile& file, CLongOperation& operation)
{
    const CDiscrepancyArray& records = state.m_arrDiscrepancies;
    const std::size_t count = records.size();
    // The bar moves by 100 / (N - 1) per row, so the last row shows 100; one row leaves it at 0.
    const float step = count > 1 ? 100.0f / static_cast<float>(count - 1) : 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        form.AppendRecord(file, i + 1, records[i]);
        if (!file.EndPiece())
            return false;
        operation.SetProgress(static_cast<int>(static_cast<float>(i) * step));
        // What was written is on disk before the question; a failed flush ends the writing, and the
        // caller finds the failure through the file.
        if (operation.AskToStop(form.Question(), [&file] { return file.Flush(); }))
            break;
    }
    return file.Flush();
}
} // namespace

void ShowWriteError(CComparisonState& state, const std::string& name)
{
    CHost& host = state.Host();
    host.HideProgress();
    host.SetStatusText(0, "");
    state.m_bEscape = false;
    state.m_bBusy = false;
    host.MessageBox("Cannot write the file " + name, "Error Writing File", EButtons::Ok, EIcon::Stop);
}

bool WriteReport(CComparisonState& state, IReportForm& form, CReportFile& file, const std::string& name)
{
    form.AppendPreamble(file);
    if (!file.Flush())
    {
        ShowWriteError(state, name);
        return false;
    }
    CHost& host = state.Host();
    host.BeginWaitCursor();
    bool ok = false;
    {
        CLongOperation operation(state, "Press Esc key to interrupt a process");
        if (WriteRows(state, form, file, operation))
        {
            form.AppendTrailer(file, state.m_arrDiscrepancies.size());
            ok = file.Flush();
        }
        operation.End();
    }
    ok = file.Close() && ok;
    if (!ok)
        ShowWriteError(state, name);
    host.EndWaitCursor();
    return ok;
}
