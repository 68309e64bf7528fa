#pragma once

#include "document/CComparisonState.h"
#include "support/CScriptedHost.h"

#include <cstdint>
#include <functional>
#include <vector>

// A comparison state whose store a test fills by hand: row i has the first file's address
// firstStart + 3 * i and the second file's secondStart + 3 * i, the first byte 0x41 and the second i.
struct CStoreFixture
{
    CScriptedHost host;
    CComparisonState state{host};

    void Fill(int count, std::uint64_t firstStart = 0x10, std::uint64_t secondStart = 0x10)
    {
        std::vector<CDiscrepancy> records(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            CDiscrepancy& record = records[static_cast<std::size_t>(i)];
            record.m_nFirstAddress = firstStart + 3 * static_cast<std::uint64_t>(i);
            record.m_nSecondAddress = secondStart + 3 * static_cast<std::uint64_t>(i);
            record.m_nFirstByte = 0x41;
            record.m_nSecondByte = static_cast<std::uint8_t>(i);
        }
        state.m_arrDiscrepancies.Append(records, state.m_arrDiscrepancies.size(), {});
    }
    // The store again, with the record of row changed by change.
    void Change(std::size_t row, const std::function<void(CDiscrepancy&)>& change)
    {
        std::vector<CDiscrepancy> records = state.m_arrDiscrepancies.Records();
        change(records[row]);
        state.m_arrDiscrepancies.Reset();
        state.m_arrDiscrepancies.Append(records, 0, {});
    }
};
