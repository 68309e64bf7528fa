#pragma once

#include "compare/ESide.h"

#include <cstdint>
#include <optional>

// How a comparison run ended. Only a completed run compared every byte of both ranges; the others say
// where they stopped. The front ends, the reports and anything that acts on the results (an edit, a
// patch) read it: what a run that did not complete found is true of the part it compared only.
enum class ERunEnding
{
    Completed,      // every byte of both ranges was compared
    StoppedAtLimit, // the limit of discrepancies was reached before the end of the ranges
    Interrupted,    // a person stopped the run (Yes to "Interrupt comparison?") before the end
    Failed          // the run did not start, could not go on, or a file changed while it was read
};

struct CRunEnd
{
    ERunEnding eEnding = ERunEnding::Completed;
    // When the run stopped early (at the limit or interrupted), the first byte of each file that was not
    // compared; at the end of the ranges when it completed.
    std::uint64_t nFirstNext = 0;
    std::uint64_t nSecondNext = 0;
    // The bytes of the range after those addresses, not compared.
    std::uint64_t nRemaining = 0;
    // A failed run that kept its results: the file that changed while it was compared.
    std::optional<ESide> changed;

    // A run that refused to start, or ended on an error that left no results.
    static CRunEnd NotRun()
    {
        CRunEnd end;
        end.eEnding = ERunEnding::Failed;
        return end;
    }

    bool Completed() const { return eEnding == ERunEnding::Completed; }
    bool Interrupted() const { return eEnding == ERunEnding::Interrupted; }
    bool LimitReached() const { return eEnding == ERunEnding::StoppedAtLimit; }
    // Stopped early by the limit or a person: the run's results hold for the compared part only.
    bool StoppedEarly() const { return LimitReached() || Interrupted(); }
};
