/*
 * Gathers from the comparison state what the report writers need to know, once, before writing
 * starts. The look is mostly a copy, but pRecords points into the state's store, so the state must
 * outlive its use.
 */
#include "reports/CRecordLook.h"

#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"
#include "document/RunEndMessage.h"

CRecordLook LookOf(const CComparisonState& state)
{
    const bool bAligned = state.m_settings.m_bAlign;
    CRecordLook look;
    look.bTwoAddresses = state.m_settings.m_bAdditional || bAligned;
    look.nRadix = state.m_nRadix;
    look.bOem = state.m_bOemDecode;
    look.bAligned = bAligned;
    look.pRecords = &state.m_arrDiscrepancies.Records();
    look.end = state.m_runEnd;
    look.strEndNote = RunEndNote(state.m_runEnd,
                                 state.m_runEnd.changed ? state.Slot(*state.m_runEnd.changed).m_strPath : "");
    // Gaps are counted in one pass over the store, which an unaligned comparison skips, leaving
    // both totals at 0.
    if (bAligned)
        for (const CDiscrepancy& record : state.m_arrDiscrepancies)
            if (record.IsGap())
            {
                ++look.nGaps;
                look.nGapBytes += record.GapLength();
            }
    return look;
}

// count includes the gaps: 10 records with 3 gaps of 40 bytes in all give "7, gaps: 3 (40 bytes)".
// It must not be below look.nGaps, or the unsigned difference wraps.
std::string AlignedCounts(const CRecordLook& look, std::uint64_t count)
{
    return std::to_string(count - look.nGaps) + ", gaps: " + std::to_string(look.nGaps) + " (" +
           CountOfBytesInDigits(look.nGapBytes) + ")";
}
