#include "reports/CRecordLook.h"

#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"

CRecordLook LookOf(const CComparisonState& state)
{
    const bool bAligned = state.m_settings.m_bAlign;
    CRecordLook look{state.m_settings.m_bAdditional || bAligned, state.m_nRadix, state.m_bOemDecode,
                     bAligned};
    look.pRecords = &state.m_arrDiscrepancies.Records();
    if (bAligned)
        for (const CDiscrepancy& record : state.m_arrDiscrepancies)
            if (record.IsGap())
            {
                ++look.nGaps;
                look.nGapBytes += record.GapLength();
            }
    return look;
}

std::string AlignedCounts(const CRecordLook& look, std::uint64_t count)
{
    return std::to_string(count - look.nGaps) + ", gaps: " + std::to_string(look.nGaps) + " (" +
           CountOfBytesInDigits(look.nGapBytes) + ")";
}
