// Runs the comparison core on two files with a host that shows nothing, then prints the number of
// records, the count reported and the program's peak memory.
//
//   kiv-bench [--count | --find-shift] [--threads N] FIRST SECOND
//
// Without an option the run is in the display mode with the maximum limit (up to 1,000,000 records are
// stored); with --count it only counts. Files of different sizes are compared over the shorter length.
// With --find-shift it then runs Find Shift over the default window from the first discrepancy, five
// times, and prints the median time of one search. --threads sets the threads of the comparison as the
// window's setting does (0, the default: one for each online processor, at most 64).
#include "document/CComparisonState.h"
#include "document/CWindowlessHost.h"
#include "document/FindShift.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
class CNullHost : public CWindowlessHost
{
public:
    std::string m_strLastMessage;

    EAnswer MessageBox(const CMessage& message) override
    {
        m_strLastMessage = message.strText;
        return message.buttons == EButtons::YesNo ? EAnswer::Yes : EAnswer::Ok;
    }
    bool DrainMessages() override { return false; }
    void PostEscape() override {}
};
} // namespace

// The median wall time in milliseconds of five searches from the first discrepancy of the last run.
double TimeFindShift(CComparisonState& state, std::string& outcome)
{
    const CDiscrepancy& first = state.m_arrDiscrepancies.front();
    double times[5];
    for (double& time : times)
    {
        const auto start = std::chrono::steady_clock::now();
        const CShiftResult result =
            FindShift(state, first.m_nFirstAddress, first.m_nSecondAddress, kDefaultShiftWindow);
        time = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        outcome = result.outcome == EShiftOutcome::Found      ? "found"
                  : result.outcome == EShiftOutcome::NotFound ? "none within the window"
                                                              : "failed";
    }
    std::sort(std::begin(times), std::end(times));
    return times[2];
}

int main(int argc, char** argv)
{
    bool bCount = false;
    bool bFindShift = false;
    unsigned nThreads = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--count" && !bFindShift)
            bCount = true;
        else if (arg == "--find-shift" && !bCount)
            bFindShift = true;
        else if (arg == "--threads" && i + 1 < argc)
            nThreads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            files.push_back(arg);
    }
    if (files.size() != 2)
    {
        std::fprintf(stderr, "usage: kiv-bench [--count | --find-shift] [--threads N] FIRST SECOND\n");
        return 2;
    }
    CNullHost host;
    CComparisonState state(host);
    state.m_nCompareThreads = nThreads;
    for (const ESide side : {kFirstSide, kSecondSide})
        if (const CResult opened = state.OpenFile(side, files[side == kFirstSide ? 0 : 1]); !opened)
        {
            std::fprintf(stderr, "kiv-bench: %s: %s\n", opened.failure->strText.c_str(),
                         opened.strError.c_str());
            return 2;
        }
    COptionValues values;
    values.eMode = bCount ? ECompareMode::Count : ECompareMode::Display;
    values.eInterruption = EInterruption::Maximum;
    state.Compare(values);
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    if (bFindShift)
    {
        if (state.m_arrDiscrepancies.empty())
        {
            std::fprintf(stderr, "kiv-bench: the files do not differ\n");
            return 2;
        }
        std::string outcome;
        const double ms = TimeFindShift(state, outcome);
        std::printf("find shift %.1f ms (%s)\n", ms, outcome.c_str());
        return 0;
    }
    const std::string& summary = host.m_strLastMessage;
    std::printf("records %zu; max RSS %ld KiB; %s\n", state.m_arrDiscrepancies.size(), usage.ru_maxrss,
                summary.substr(summary.find('\n') + 1).c_str());
    return 0;
}
