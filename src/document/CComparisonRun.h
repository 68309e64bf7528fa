#pragma once

#include "compare/CScanSource.h"
#include "document/CAlignedRun.h"
#include "document/CMessage.h"
#include "document/CRunEnd.h"
#include "document/CompareModes.h"
#include "platform/CReadFile.h"

#include <cstdint>
#include <optional>
#include <string>

class CComparisonState;
class CLongOperation;
struct CFileSlot;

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
    // Merges the blocks' results in block order until the end, the limit or a Yes to the question; the
    // message of a failed block, if one came first. The blocks are read on the threads of the setting.
    std::optional<CMessage> MergeBlocks(CLongOperation& operation);
    // As CompareBlocks for an aligned comparison (CAlignedRun).
    bool CompareAligned(CLongOperation& operation);
    // True without a failure; otherwise ends the run with it and resets Kiv.
    bool Completed(CLongOperation& operation, const std::optional<CMessage>& failure);
    std::uint64_t Budget() const;
    // Stores the block's records up to the limit (the store numbers them and shows them), counts its
    // differences and moves the position past them; true when the limit was reached.
    bool Merge(const CBlockScan& scan);
    bool ScannedPastTheLimit(const CBlockScan& scan) const;
    CBlockScan CutToBudget(const CBlockScan& scan) const;
    bool CountOnly() const;
    void TakeIdentities();
    CRunEnd Ending() const;
    std::optional<ESide> ChangedFile() const;
    void Finish(const CRunEnd& end);

    CComparisonState& m_state;
    std::uint64_t m_nFirstStart = 0;
    std::uint64_t m_nSecondStart = 0;
    std::uint64_t m_nTotal = 0;        // aligned: the first range's length
    std::uint64_t m_nSecondLength = 0; // aligned: the second range's length
    std::uint64_t m_nSecondCompared = 0;
    std::optional<CAlignedCounts> m_aligned; // what an aligned run found
    bool m_bSecondGoverns = false;
    std::uint64_t m_nCompared = 0;
    std::uint64_t m_nCounted = 0;
    bool m_bInterrupted = false;  // stopped by a person before the end of the range
    bool m_bLimitReached = false; // stopped at the limit before the end of the range
};
