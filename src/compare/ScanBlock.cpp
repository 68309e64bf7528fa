#include "compare/ScanBlock.h"

#include "compare/ByteScan.h"

#include <cstring>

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
