#include "compare/ScanBlock.h"

#include "compare/ByteScan.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Records found before the block's count of them is estimated.
constexpr std::size_t kSampleRecords = 64;

// The records of a block, estimated from the density of those found in its first nLooked bytes, with a
// quarter more, are reserved at once: a block that differs everywhere makes one allocation of its records
// instead of a growth by doubling that copies and faults in twice as much.
void ReserveForDensity(std::vector<CDiscrepancy>& records, std::size_t nLooked, std::size_t count,
                       std::uint64_t budget)
{
    const std::uint64_t nEstimate = records.size() * count / nLooked;
    try
    {
        FileCall::Reserve(records, static_cast<std::size_t>(
                                       std::min<std::uint64_t>({budget, count, nEstimate + nEstimate / 4})));
    }
    catch (const std::bad_alloc&)
    {
        // The records grow one by one instead, which may still find the memory.
    }
}
} // namespace

CBlockScan ScanBlock(const std::uint8_t* first, const std::uint8_t* second, std::size_t count,
                     std::uint64_t firstBase, std::uint64_t secondBase, bool countOnly, std::uint64_t budget,
                     const CHistogramLayout& layout)
{
    CBlockScan scan;
    scan.nScanned = count;
    const std::uint64_t position = firstBase - layout.nFirstStart;
    // Equal blocks are the common case: one call settles them at memcmp's speed.
    if (std::memcmp(first, second, count) == 0)
    {
        scan.profile.stats.nLength = count;
        return scan;
    }
    if (countOnly)
    {
        scan.profile = ProfileBytes(first, second, count, position, layout);
        return scan;
    }
    for (std::size_t i = FindDifference(first, second, count); i < count;)
    {
        CDiscrepancy record;
        record.m_nSecondByte = second[i];
        record.m_nFirstByte = first[i];
        record.m_nSecondAddress = secondBase + i;
        record.m_nFirstAddress = firstBase + i;
        scan.arrRecords.push_back(record);
        if (scan.arrRecords.size() == kSampleRecords)
            ReserveForDensity(scan.arrRecords, i + 1, count, budget);
        if (scan.arrRecords.size() >= budget)
        {
            scan.nScanned = i + 1;
            break;
        }
        ++i;
        i += FindDifference(first + i, second + i, count - i);
    }
    scan.profile = ProfileRecords(scan.arrRecords, scan.nScanned, position, layout);
    return scan;
}
