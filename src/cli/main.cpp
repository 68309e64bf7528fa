// kiv-cli: Kiv's comparison and reports on the command line, with cmp's exit statuses.

#include "KivVersion.h"
#include "cli/CCommandLine.h"
#include "cli/CConsoleHost.h"
#include "compare/CComparisonState.h"
#include "edit/EditFromMaster.h"
#include "reports/CXlsxApplication.h"
#include "reports/ExportToExcel.h"
#include "reports/SaveReport.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

int UsageError(const std::string& reason)
{
    std::fprintf(stderr, "kiv-cli: %s\nTry 'kiv-cli --help' for more information.\n", reason.c_str());
    return kTrouble;
}

bool WriteReport(CComparisonState& state, const CCommandLine& line)
{
    if (line.bWorkbook)
    {
        const auto connect = [&line] { return std::make_unique<CXlsxApplication>(line.strOutput, false); };
        return ExportToExcel(state, connect) != EWriteOutcome::Failed;
    }
    const EWriteOutcome outcome = line.strOutput.empty()
                                      ? SaveReportTo(state, line.format, STDOUT_FILENO, "standard output")
                                      : SaveReport(state, line.format, line.strOutput);
    return outcome != EWriteOutcome::Failed;
}

// Writes the master's byte at every discrepancy found; success only when all of them were written.
int Edit(CComparisonState& state, CConsoleHost& host, const CCommandLine& line)
{
    if (state.m_arrDiscrepancies.empty())
        return kSame;
    for (CDiscrepancy& record : state.m_arrDiscrepancies)
        record.m_bChecked = true;
    host.SetEditAnswers(line.bYes, line.bBackup);
    EditFromMaster(state, *line.edited, true);
    return host.HadTrouble() || !state.m_arrDiscrepancies.empty() ? kTrouble : kSame;
}

int Run(const CCommandLine& line)
{
    const bool bCount = line.values.eMode == ECompareMode::Count;
    const bool bReport = !bCount && !line.bQuiet;
    CConsoleHost host(bCount ? stdout : stderr);
    CComparisonState state(host, host);
    state.m_nRadix = line.nRadix;
    state.m_bOemDecode = line.bOem;
    if (!state.OpenFile(kFirstSide, line.strFirst) || !state.OpenFile(kSecondSide, line.strSecond))
        return kTrouble;
    if (bReport && !line.strOutput.empty() && IsComparedFile(state, line.strOutput))
    {
        host.ShowError(MakeMessage(EMessage::CannotWriteFile, line.strOutput).strText +
                       ": it is one of the compared files");
        return kTrouble;
    }
    CConsoleHost::CatchInterrupts();
    COptionValues values = line.values;
    // The master's list is the one that holds the ticks.
    if (line.edited)
        values.eMode = *line.edited == kFirstSide ? ECompareMode::SecondMaster : ECompareMode::FirstMaster;
    state.Compare(values);
    if (host.HadTrouble())
        return kTrouble;
    if (bReport && !WriteReport(state, line))
        return kTrouble;
    if (line.edited)
        return Edit(state, host, line);
    return state.m_bHaveResults ? kDifferent : kSame;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    CCommandLine line;
    std::string reason;
    if (!ParseCommandLine(args, line, reason))
        return UsageError(reason);
    if (line.bHelp)
    {
        std::fputs(HelpText(), stdout);
        return kSame;
    }
    if (line.bVersion)
    {
        std::puts("kiv-cli " KIV_VERSION);
        return kSame;
    }
    return Run(line);
}
