#pragma once

#include "compare/ESide.h"
#include "compare/ScanBlock.h"
#include "platform/CReadFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Bytes read from each file per block; Esc is looked at and rows are shown between blocks.
inline constexpr std::size_t kCompareBlockSize = 128 * 1024;

// What reading and scanning one block gave: its scan, or the side whose read failed or came short, or
// that there was no memory for the scan's records (the scan is then empty).
struct CBlockResult
{
    CBlockScan scan;
    std::optional<ESide> failedSide;
    bool bNoMemory = false;

    bool Failed() const { return failedSide || bNoMemory; }
};

// The two ranges a run compares: total bytes of each file from its start, in blocks of kCompareBlockSize.
// Reading a block touches nothing but the buffers it is given, so any thread may read any block.
struct CScanSource
{
    const CReadFile* pFirst = nullptr;
    const CReadFile* pSecond = nullptr;
    bool bSecondGoverns = false; // the second file is read first and named when both reads fail
    bool bCountOnly = false;
    CHistogramLayout layout; // the ranges (starts and total), and where the scans place their profiles
    // Where the profiles go instead, when the ranges are a part of a longer run (its first range holds
    // this one's at the same addresses).
    std::optional<CHistogramLayout> histogram{};

    std::uint64_t BlockCount() const { return (layout.nTotal + kCompareBlockSize - 1) / kCompareBlockSize; }

    // Reads block nBlock of both files into the buffers (kCompareBlockSize bytes each), the governing file
    // first, and scans it with budget. A file that yields fewer bytes than asked for has changed on disk
    // since it was opened: that is a failed read like an error. Throws nothing: a scan whose records
    // cannot be had fails with bNoMemory, on whichever thread it runs.
    CBlockResult ReadAndScan(std::uint64_t nBlock, std::uint8_t* firstBuffer, std::uint8_t* secondBuffer,
                             std::uint64_t budget) const;
};
