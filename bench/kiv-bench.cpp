// Runs the comparison core on two files with a host that shows nothing, then prints the number of
// records, the count reported and the program's peak memory.
//
//   kiv-bench [--count] FIRST SECOND
//
// Without --count the run is in the display mode with the maximum limit (up to 1,000,000 records are
// stored); with --count it only counts. Files of different sizes are compared over the shorter length.
#include "compare/CComparisonState.h"
#include "compare/CWindowlessHost.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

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

int main(int argc, char** argv)
{
    const bool bCount = argc == 4 && std::strcmp(argv[1], "--count") == 0;
    if (argc != (bCount ? 4 : 3))
    {
        std::fprintf(stderr, "usage: kiv-bench [--count] FIRST SECOND\n");
        return 2;
    }
    CNullHost host;
    CComparisonState state(host);
    if (!state.OpenFile(kFirstSide, argv[argc - 2]) || !state.OpenFile(kSecondSide, argv[argc - 1]))
    {
        std::fprintf(stderr, "kiv-bench: %s\n", host.m_strLastMessage.c_str());
        return 2;
    }
    COptionValues values;
    values.eMode = bCount ? ECompareMode::Count : ECompareMode::Display;
    values.eInterruption = EInterruption::Maximum;
    state.Compare(values);
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    const std::string& summary = host.m_strLastMessage;
    std::printf("records %zu; max RSS %ld KiB; %s\n", state.m_arrDiscrepancies.size(), usage.ru_maxrss,
                summary.substr(summary.find('\n') + 1).c_str());
    return 0;
}
