#pragma once

#include "compare/CRunEnd.h"
#include "compare/CompareModes.h"
#include "platform/CReadFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CComparisonState;
class CLongOperation;
struct CBlockScan;
struct CFileSlot;

// Bytes read from each file per block; Esc is looked at and rows are shown between blocks.
inline constexpr std::size_t kCompareBlockSize = 128 * 1024;

// One comparison run over the resolved settings of the state, from positioning the files to the summary.
// The lists and the store have been emptied and the settings resolved before it starts. Every way out
// leaves the state usable: not busy, bar hidden, pane 0 empty.
class CComparisonRun
{
public:
    explicit CComparisonRun(CComparisonState& state);
    CRunEnd Run();

private:
    bool Position();
    bool PositionFile(EStart nStartMode, std::uint64_t nValue, const CFileSlot& slot, std::uint64_t& nStart,
                      std::uint64_t& nRemaining);
    // Compares the whole range block by block; false after a read error (already reported and reset).
    bool CompareBlocks(CLongOperation& operation);
    bool ReadBoth(std::size_t count, CLongOperation& operation);
    // Numbers and stores the block's records, counts its differences and moves the position past it;
    // true when the limit was reached.
    bool Merge(const CBlockScan& scan);
    bool CountOnly() const;
    void ShowNewRows();
    void Finish();

    CComparisonState& m_state;
    std::uint64_t m_nFirstStart = 0;
    std::uint64_t m_nSecondStart = 0;
    std::uint64_t m_nTotal = 0;
    bool m_bSecondGoverns = false;
    std::uint64_t m_nCompared = 0;
    std::uint64_t m_nCounted = 0;
    std::uint64_t m_nRowsShown = 0;
    bool m_bInterrupted = false; // stopped by a person before the end of the range
    std::vector<std::uint8_t> m_firstBuffer;
    std::vector<std::uint8_t> m_secondBuffer;
};
