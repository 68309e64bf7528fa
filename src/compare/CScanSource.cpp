/*
 * Maps a block number to the same stretch of both ranges, reads the two sides in governing order
 * and scans them into one result.
 */
#include "compare/CScanSource.h"

#include <algorithm>
#include <new>
#include <utility>

CBlockResult CScanSource::ReadAndScan(std::uint64_t nBlock, std::uint8_t* firstBuffer,
                                      std::uint8_t* secondBuffer, std::uint64_t budget) const
{
    const std::uint64_t nOffset = nBlock * kCompareBlockSize;
    // The last block may be short: with nTotal 300000, block 2 starts at 262144 and takes 37856
    // bytes. nBlock must be below BlockCount(), or the subtraction wraps.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBlockSize, layout.nTotal - nOffset));
    struct CSide
    {
        ESide side;
        const CReadFile* pFile;
        std::uint64_t nStart;
        std::uint8_t* pBuffer;
    };
    CSide order[2] = {{kFirstSide, pFirst, layout.nFirstStart, firstBuffer},
                      {kSecondSide, pSecond, layout.nSecondStart, secondBuffer}};
    // Only the reading order changes: each entry keeps its own side and buffer, so ScanBlock still
    // gets the first file's bytes first.
    if (bSecondGoverns)
        std::swap(order[0], order[1]);
    try
    {
        for (const CSide& side : order)
        {
            if (side.pFile->Read(side.nStart + nOffset, side.pBuffer, count) !=
                static_cast<std::int64_t>(count))
                return {{}, side.side};
        }
        return {ScanBlock(firstBuffer, secondBuffer, count, layout.nFirstStart + nOffset,
                          layout.nSecondStart + nOffset, bCountOnly, budget, histogram ? *histogram : layout),
                std::nullopt};
    }
    catch (const std::bad_alloc&)
    {
        CBlockResult failed;
        failed.bNoMemory = true;
        return failed;
    }
}
