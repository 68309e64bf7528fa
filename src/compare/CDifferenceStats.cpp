#include "compare/CDifferenceStats.h"

#include <algorithm>

void CDifferenceStats::Append(const CDifferenceStats& next)
{
    if (next.nLength == 0)
        return;
    if (nLength == 0)
    {
        *this = next;
        return;
    }
    // A run that reaches the end of this stretch and one that starts the next are one run.
    const bool bJoined = nTrailing > 0 && next.nLeading > 0;
    nRuns += next.nRuns - (bJoined ? 1 : 0);
    nLongest = std::max({nLongest, next.nLongest, nTrailing + next.nLeading});
    if (nLeading == nLength)
        nLeading += next.nLeading;
    nTrailing = next.nTrailing == next.nLength ? nTrailing + next.nLength : next.nTrailing;
    nLength += next.nLength;
    nDifferences += next.nDifferences;
    nOneBit += next.nOneBit;
}
