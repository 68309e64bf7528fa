#include "edit/EditFromMaster.h"

#include "compare/CRowRanges.h"
#include "document/CBusyState.h"
#include "document/CComparisonObserver.h"
#include "document/CDiscrepancyStore.h"
#include "document/CFileSlot.h"
#include "document/CLongOperation.h"
#include "document/FileDescription.h"
#include "document/GroupThousands.h"
#include "document/IEditedComparison.h"

#include <algorithm>
#include <vector>

namespace
{
// The rows are walked in at most this many steps; after each, the written rows leave the store and the
// lists together (with Fast Refresh: show unticked), the file's size and name are looked at and the
// events are drained, so the lists never show a written row as it was when the person can look at them.
// Each step costs a repaint of both lists (and without Fast Refresh a pass over the store), so their
// cost is bounded for any row count, while a step of a million rows is still short enough for Esc to be
// answered at once.
constexpr std::uint64_t kSteps = 32;

// A run of adjacent ticked bytes is written in one call of at most this many bytes.
constexpr std::size_t kLongestWrite = 1024 * 1024;

std::string OneLine(std::string description)
{
    for (std::size_t at = description.find(",\r\n"); at != std::string::npos;
         at = description.find(",\r\n", at))
        description.replace(at, 3, ", ");
    return description;
}

ESide Other(ESide side)
{
    return side == kFirstSide ? kSecondSide : kFirstSide;
}

// The file as it is now, described as the slots describe it; the slot's description when it cannot be
// looked at.
std::string DescriptionNow(const CFileSlot& slot)
{
    const std::optional<CFileIdentity> now = slot.m_hFile.Identity();
    if (!now)
        return OneLine(slot.m_strInfo);
    return OneLine(FileDescription(now->nSize, static_cast<std::time_t>(now->nModifiedSeconds)));
}
} // namespace

// One pass of the repair: the rows ticked now written, with the progress bar and Esc.
class CMasterRepair::CPass
{
public:
    explicit CPass(CMasterRepair& repair)
        : m_repair(repair), m_state(repair.m_state), m_host(repair.m_state.Host()), m_edit(*repair.m_edit),
          m_bFirstEdited(repair.m_edited == kFirstSide), m_operation(m_host, m_state.Busy())
    {
    }

    EEditOutcome Run();

private:
    // Rows nFrom to nEnd of the store as it was when the pass began, which held nRows; nLeft of them have
    // left it since.
    struct CStep
    {
        std::uint64_t nFrom, nEnd, nRows, nLeft;
    };
    bool WriteTicked();
    bool WriteStep(const CStep& step, CRowRanges& rows);
    bool Flush();
    void ShowUnticked(const CRowRanges& step, CRowRanges& written);
    EEditOutcome Fail();

    CMasterRepair& m_repair;
    IEditedComparison& m_state;
    CHost& m_host;
    CFileEdit& m_edit;
    const bool m_bFirstEdited;
    CLongOperation m_operation;
    bool m_bInterrupted = false;
    std::uint64_t m_nRunStart = 0;    // where the run of adjacent ticked bytes in m_run starts
    std::vector<std::uint8_t> m_run;  // the master's bytes of the run not written yet
    std::uint64_t m_nPassWritten = 0; // rows written in this pass
    std::uint64_t m_nPassTicked = 0;
};

EEditOutcome CMasterRepair::CPass::Run()
{
    for (const CDiscrepancy& record : m_state.Store())
        m_nPassTicked += record.m_bChecked ? 1 : 0;
    m_edit.AddTicked(m_nPassTicked);
    if (!m_edit.Open())
        return m_edit.Failed() ? Fail() : EEditOutcome::Refused;
    CWaitCursor wait(m_host);
    m_operation.Begin("Editing file... Press Esc key to interrupt a process");
    if (!WriteTicked() || !m_edit.Commit())
        return Fail();
    // The bytes written no longer differ: the histogram counts the discrepancies that are left.
    m_state.Store().RecountHistogram();
    if (!m_bInterrupted)
        return EEditOutcome::Completed;
    const CFileSlot& slot = m_state.Slot(m_repair.m_edited);
    m_host.MessageBox(
        MakeMessage(EMessage::EditInterrupted,
                    {slot.m_strPath, GroupThousands(m_edit.Written()), GroupThousands(m_edit.Ticked()),
                     m_state.Slot(Other(m_repair.m_edited)).m_strPath, m_edit.BackupNote()}));
    m_operation.End();
    return EEditOutcome::Interrupted;
}

// Walks the rows in at most kSteps steps. After each, the rows written in it leave the store (with Fast
// Refresh: are unticked, and leave together at the end), the file is looked at, and Esc is looked at.
bool CMasterRepair::CPass::WriteTicked()
{
    CDiscrepancyStore& store = m_state.Store();
    const std::uint64_t n = store.size();
    const std::uint64_t nStep = std::max<std::uint64_t>(1, n / kSteps);
    CRowRanges written;      // with Fast Refresh, every row written so far
    std::uint64_t nLeft = 0; // rows that have left the store so far
    for (std::uint64_t from = 0; from < n; from += nStep)
    {
        CRowRanges step;
        if (!WriteStep({from, std::min(n, from + nStep), n, nLeft}, step) || !m_edit.Watch())
            return false;
        if (m_repair.m_bFastRefresh)
            ShowUnticked(step, written);
        else
        {
            nLeft += step.RowCount();
            store.Remove(step);
        }
        if (m_operation.AskToStop(EMessage::InterruptEditing))
        {
            m_bInterrupted = m_nPassWritten < m_nPassTicked;
            break;
        }
    }
    // With Fast Refresh the written rows were only unticked; they leave together now.
    if (m_repair.m_bFastRefresh)
    {
        m_host.ShowProgress();
        m_host.SetStatusText(0, "Clearing lists... Wait...");
        store.Remove(written);
    }
    return true;
}

// Writes the ticked rows of the step, each run of adjacent addresses in one write, and adds their store
// positions of now to rows; false when a write failed.
bool CMasterRepair::CPass::WriteStep(const CStep& step, CRowRanges& rows)
{
    const CDiscrepancyStore& store = m_state.Store();
    for (std::uint64_t i = step.nFrom; i < step.nEnd; ++i)
    {
        const std::uint64_t k = i - step.nLeft;
        const CDiscrepancy& record = store[k];
        if (record.m_bChecked)
        {
            const std::uint64_t address = m_bFirstEdited ? record.m_nFirstAddress : record.m_nSecondAddress;
            const std::uint8_t byte = m_bFirstEdited ? record.m_nSecondByte : record.m_nFirstByte;
            const bool bAdjacent =
                !m_run.empty() && address == m_nRunStart + m_run.size() && m_run.size() < kLongestWrite;
            if (!bAdjacent)
            {
                if (!Flush())
                    return false;
                m_nRunStart = address;
            }
            m_run.push_back(byte);
            rows.Add(k);
            ++m_nPassWritten;
        }
        m_operation.SetProgress(i, step.nRows - 1);
    }
    return Flush();
}

bool CMasterRepair::CPass::Flush()
{
    if (m_run.empty())
        return true;
    const bool bWritten = m_edit.Write(m_nRunStart, m_run.data(), m_run.size());
    m_run.clear();
    return bWritten;
}

// The rows written in a step are shown unticked, the last of them in view, and join those written before.
void CMasterRepair::CPass::ShowUnticked(const CRowRanges& step, CRowRanges& written)
{
    if (step.IsEmpty())
        return;
    m_state.Store().Uncheck(step);
    const CRowRanges::CRun& last = step.Runs().back();
    m_state.Views().ShowRow(last.m_nFirst + last.m_nCount - 1);
    for (const CRowRanges::CRun& run : step.Runs())
        written.Add(run.m_nFirst, run.m_nCount);
}

// The failure of a pass that may have written part of its bytes: the error with what the whole repair
// wrote, the attributes put back, and the comparison reset.
EEditOutcome CMasterRepair::CPass::Fail()
{
    m_edit.Abandon();
    m_operation.Fail(m_edit.FailureMessage());
    m_repair.Reset();
    return EEditOutcome::Failed;
}

// After a failure once writing began: the attributes put back and the comparison reset (an edit of the
// first file closes both files, one of the second file the second only).
void CMasterRepair::Reset()
{
    m_edit->End();
    m_state.ClearLists();
    m_state.DeleteDiscrepancies();
    m_state.ForgetComparedFiles();
    CComparisonObserver& views = m_state.Views();
    const std::vector<ESide> closed = m_edited == kFirstSide ? std::vector<ESide>{kFirstSide, kSecondSide}
                                                             : std::vector<ESide>{kSecondSide};
    for (const ESide side : closed)
    {
        CFileSlot& slot = m_state.Slot(side);
        if (slot.m_bOpen)
            slot.m_hFile.Close();
        slot.m_strPath.clear();
        slot.m_bOpen = false;
        views.SetPathText(side, std::string());
    }
    for (const ESide side : closed)
        views.DisablePathTip(side);
}

CMasterRepair::CMasterRepair(IEditedComparison& state, ESide edited, bool bFastRefresh)
    : m_state(state), m_edited(edited), m_bFastRefresh(bFastRefresh)
{
}

CMasterRepair::~CMasterRepair() = default;

CEditEnd CMasterRepair::Pass()
{
    if (m_bEnded)
        return {EEditOutcome::Refused, m_end.nWritten, m_end.nTicked};
    const CBusyState::CGuard busy(m_state.Busy());
    CHost& host = m_state.Host();
    m_end.eOutcome = EEditOutcome::Refused;
    m_bCompleted = false;
    const bool bFirst = !m_edit;
    if (bFirst && !m_state.ResultsEditable())
    {
        m_bEnded = true;
        host.MessageBox(MakeMessage(EMessage::NotCompared));
        return m_end;
    }
    CFileSlot& slot = m_state.Slot(m_edited);
    const CFileSlot& master = m_state.Slot(Other(m_edited));
    if (bFirst)
    {
        m_edit = std::make_unique<CFileEdit>(
            host, m_state.Busy(), slot.m_strPath, slot.m_hFile, *slot.m_compared,
            std::vector<CKeptFile>{{master.m_strPath, &master.m_hFile, *master.m_compared}});
        // Checked before the question, so that what it shows is what would be edited.
        const bool bAsked =
            m_edit->Unchanged() &&
            host.MessageBox(
                MakeMessage(EMessage::ConfirmEditing, {slot.m_strPath, DescriptionNow(slot), master.m_strPath,
                                                       DescriptionNow(master)})) == EAnswer::Yes;
        if (!bAsked || !m_edit->Begin())
        {
            m_bEnded = true;
            if (m_edit->Changed())
                m_state.ForgetComparedFiles();
            return m_end;
        }
    }
    // The comparison of the rest must have found both files as the repair left them, and they must still
    // be so: otherwise nothing more is written.
    else if (!m_edit->Unchanged() || (!m_state.ResultsEditable() && !m_edit->RefuseChanged(slot.m_strPath)))
    {
        m_bEnded = true;
        m_state.ForgetComparedFiles();
        if (!m_edit->Failed())
        {
            m_edit->End();
            return m_end;
        }
        CLongOperation operation(host, m_state.Busy());
        operation.Fail(m_edit->FailureMessage());
        Reset();
        m_end.eOutcome = EEditOutcome::Failed;
        return m_end;
    }
    m_end.eOutcome = CPass(*this).Run();
    m_end.nWritten = m_edit->Written();
    m_end.nTicked = m_edit->Ticked();
    m_bCompleted = m_end.eOutcome == EEditOutcome::Completed;
    if (m_bCompleted)
        return m_end;
    m_bEnded = true;
    if (m_end.eOutcome == EEditOutcome::Refused && m_edit->Changed())
        m_state.ForgetComparedFiles();
    if (m_end.eOutcome == EEditOutcome::Interrupted)
        TakeEditedState();
    return m_end;
}

void CMasterRepair::Complete()
{
    if (!m_bCompleted)
        return;
    m_bCompleted = false;
    CFileSlot& slot = m_state.Slot(m_edited);
    m_state.Host().MessageBox(
        MakeMessage(EMessage::EditCompleted, {slot.m_strPath, GroupThousands(m_end.nWritten),
                                              m_state.Slot(Other(m_edited)).m_strPath}));
    TakeEditedState();
}

void CMasterRepair::TakeEditedState()
{
    CFileSlot& slot = m_state.Slot(m_edited);
    slot.m_compared = m_edit->End();
    if (slot.m_compared)
        m_state.Describe(m_edited, static_cast<std::time_t>(slot.m_compared->nModifiedSeconds));
}

CEditEnd EditFromMaster(IEditedComparison& state, ESide edited, bool bFastRefresh)
{
    CMasterRepair repair(state, edited, bFastRefresh);
    const CEditEnd end = repair.Pass();
    repair.Complete();
    return end;
}
