#pragma once

#include "document/CComparisonState.h"
#include "patch/CPassHost.h"

// The rest of both files after a comparison that stopped at the store's limit, compared pass after pass
// in a state of its own, so that the first run's results stay where they are (the window's lists, the
// reports) and its summary stays the one shown. The files are opened again by their paths; before the
// first pass and after every pass they must be the files the first run compared, in the same state.
class CFurtherPasses
{
public:
    // compared holds the first run's results and must outlive this.
    explicit CFurtherPasses(CComparisonState& compared);

    // Compares the rest after last, a run or pass that stopped at the limit, with the first run's mode
    // and alignment; its records are then in Store(). Failed, said to the person, when a file cannot be
    // opened again, is no longer the one compared or changed during the pass; Interrupted on a Yes to the
    // pass's question.
    CRunEnd Next(const CRunEnd& last);
    const CDiscrepancyStore& Store() const { return m_state.m_arrDiscrepancies; }

private:
    bool Open();
    bool SameFiles() const;

    CComparisonState& m_compared;
    CPassHost m_host;
    CComparisonState m_state;
    bool m_bOpen = false;
};
