// kiv-cli: Kiv's comparison and reports on the command line, with cmp's exit statuses.

#include "KivVersion.h"
#include "cli/CCommandLine.h"
#include "cli/CConsoleHost.h"
#include "cli/StandardStreams.h"
#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"
#include "document/EscapeName.h"
#include "document/FindShift.h"
#include "document/GroupThousands.h"
#include "edit/EditFromMaster.h"
#include "patch/CPatchApplier.h"
#include "patch/CPatchHashes.h"
#include "patch/SavePatch.h"
#include "platform/CFileIdentity.h"
#include "platform/FileCalls.h"
#include "reports/CXlsxApplication.h"
#include "reports/ExportToExcel.h"
#include "reports/ReportFormat.h"
#include "reports/SaveHexReport.h"
#include "reports/SaveReport.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;
// What a program ended by SIGINT gives: a run that Ctrl+C stopped before its end.
constexpr int kInterrupted = 130;

int UsageError(const std::string& reason)
{
    WriteText(stderr, "kiv-cli: " + reason + "\nTry 'kiv-cli --help' for more information.\n");
    return kTrouble;
}

CWriteResult Write(CComparisonState& state, const CCommandLine& line)
{
    if (line.bWorkbook)
    {
        const auto connect = [&line] { return std::make_unique<CXlsxApplication>(line.strOutput, false); };
        return ExportToExcel(state, connect);
    }
    if (line.bHex)
    {
        const std::uint64_t context = line.nContext.value_or(0);
        return line.strOutput.empty() ? SaveHexReportTo(state, context, STDOUT_FILENO, "standard output")
                                      : SaveHexReport(state, context, line.strOutput);
    }
    return line.strOutput.empty() ? SaveReportTo(state, line.format, STDOUT_FILENO, "standard output")
                                  : SaveReport(state, line.format, line.strOutput);
}

// What to do when the store holds more discrepancies than a workbook takes: the window's message says
// only that it does.
std::string TooManyForWorkbookNote()
{
    return "kiv-cli: a workbook takes at most " + GroupThousands(kMaxExcelRecords) +
           " discrepancies: give -s " + std::to_string(kMaxExcelRecords) + " for the first " +
           GroupThousands(kMaxExcelRecords) + ", or -f text, csv or xml for all of them";
}

// The report or the workbook of the store; a failure is said on standard error.
CWriteResult WriteReport(CComparisonState& state, const CCommandLine& line)
{
    const CWriteResult result = Write(state, line);
    if (result.failure)
    {
        state.Host().MessageBox(*result.failure);
        if (result.failure->eId == EMessage::TooManyForExcel)
            WriteLine(stderr, TooManyForWorkbookNote());
    }
    return result;
}

// The stream fd is one of the files open in the slots, by any name (">> first"): what went there would
// change it.
bool StreamIsCompared(const CComparisonState& state, int fd)
{
    const std::optional<CFileIdentity> stream = IdentityOfDescriptor(fd);
    for (const ESide side : {kFirstSide, kSecondSide})
    {
        const std::optional<CFileIdentity>& compared = state.Slot(side).m_identity;
        if (stream && compared && state.Slot(side).m_bOpen && compared->IsSameFile(*stream))
            return true;
    }
    return false;
}

int RefuseToWrite(CConsoleHost& host, const std::string& name, const std::string& why)
{
    host.ShowError(TerminalText(WithReason(MakeMessage(EMessage::CannotWriteFile, name), why)));
    return kTrouble;
}

int RefuseToWriteOverInput(CConsoleHost& host, const std::string& name)
{
    return RefuseToWrite(host, name, "it is one of the compared files");
}

// Opens both files. A failure is said on standard error, unless standard error is the other file, which
// the message would change; standard error that is one of the files ends the run at once, unsaid.
bool OpenFiles(CComparisonState& state, CConsoleHost& host, const CCommandLine& line)
{
    for (const auto& [side, path] :
         {std::pair(kFirstSide, line.strFirst), std::pair(kSecondSide, line.strSecond)})
        if (const CResult opened = state.OpenFile(side, path); !opened)
        {
            if (!StreamIsCompared(state, STDERR_FILENO))
                host.MessageBox(*opened.failure);
            return false;
        }
    return !StreamIsCompared(state, STDERR_FILENO);
}

// Upper-case hexadecimal without leading zeros, as --first-start address:HEX takes it.
std::string Hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%" PRIX64, value);
    return text;
}

// What Ctrl+C left undone, for standard error; the summary before it is the window's.
std::string ComparisonNote(const CRunEnd& end, bool bAdditional)
{
    const std::string where = bAdditional ? FormatXmlAddress(end.nFirstNext) + " of the first file and " +
                                                FormatXmlAddress(end.nSecondNext) + " of the second"
                                          : FormatXmlAddress(end.nFirstNext);
    return "kiv-cli: interrupted at address " + where + "; the rest was not compared";
}

std::string ReportNote(std::uint64_t nWritten, std::uint64_t nRows)
{
    return "kiv-cli: interrupted; the report holds " + GroupThousands(nWritten) + " of " +
           GroupThousands(nRows) + " rows";
}

// When Ctrl+C stopped the comparison or the report of its nRows rows before the end, says on standard
// error what was not done and returns true. Nothing is edited then: a repair of what was found so far
// would pass for a whole one.
bool NoteInterruption(const CRunEnd& end, const CWriteResult& report, std::uint64_t nRows,
                      const CCommandLine& line)
{
    const std::string unedited = line.edited ? "; nothing was edited" : "";
    if (end.Interrupted())
        WriteLine(stderr, ComparisonNote(end, line.values.bAdditional || line.values.bAlign) + unedited);
    else if (report.eOutcome == EWriteOutcome::Interrupted && report.nRecords < nRows)
        WriteLine(stderr, ReportNote(report.nRecords, nRows) + unedited);
    else
        return false;
    return true;
}

// The patch of the whole files, to the output; a failure is said on standard error, with why.
CWriteResult WritePatch(CComparisonState& state, CConsoleHost& host, const CCommandLine& line,
                        const CRunEnd& end, CPatchHashes* pHashes)
{
    const CWriteResult result =
        line.strOutput.empty()
            ? SavePatchTo(state, *line.patch, end, STDOUT_FILENO, "standard output", pHashes)
            : SavePatch(state, *line.patch, end, line.strOutput, pHashes);
    if (result.failure)
        host.ShowError(TerminalText(WithReason(*result.failure, result.strError)));
    if (result.eOutcome != EWriteOutcome::Interrupted && !result.bPartLeft)
        return result;
    // A pipe or a device keeps what was written of an unfinished patch; a file is left as it was.
    const std::string opening =
        result.eOutcome == EWriteOutcome::Interrupted ? "kiv-cli: interrupted; " : "kiv-cli: ";
    if (line.strOutput.empty())
        WriteLine(stderr, opening + "the patch on standard output is incomplete: do not apply it");
    else if (result.bPartLeft)
        WriteLine(stderr,
                  opening + "the patch in " + EscapeName(line.strOutput) + " is incomplete: do not apply it");
    else
        WriteLine(stderr, opening + "no patch was written");
    return result;
}

// The stats of the run after its summary, on the summary's stream, in the form --help gives.
bool PrintStats(const CComparisonState& state, std::FILE* stream)
{
    const CDifferenceStats& stats = state.m_arrDiscrepancies.Histogram().Stats();
    return WriteLine(stream, "Runs of discrepancies: " + std::to_string(stats.nRuns) +
                                 "\nLongest run: " + CountOfBytes(stats.nLongest) +
                                 "\nOne-bit discrepancies: " + std::to_string(stats.nOneBit));
}

// From the first discrepancy: where the files realign, then the options that compare from there.
// nNoShift: the status when the files have no discrepancy to search from.
int FindShiftAndPrint(CComparisonState& state, std::uint64_t window, int nNoShift)
{
    if (state.m_arrDiscrepancies.empty())
        return nNoShift;
    const CDiscrepancy& from = state.m_arrDiscrepancies.front();
    const CShiftResult shift = FindShift(state, from.m_nFirstAddress, from.m_nSecondAddress, window);
    std::string text;
    int status = kSame;
    switch (shift.outcome)
    {
    case EShiftOutcome::Found:
        text = RealignmentMessage(shift).strText + "\n--first-start address:" + Hex(shift.nFirstAddress) +
               " --second-start address:" + Hex(shift.nSecondAddress);
        break;
    case EShiftOutcome::NotFound:
        text = NoRealignmentMessage(window).strText;
        status = kDifferent;
        break;
    case EShiftOutcome::Interrupted:
        WriteLine(stderr, "kiv-cli: interrupted; the search for a shift was not finished");
        return kInterrupted;
    case EShiftOutcome::Failed:
        return kTrouble;
    }
    return WriteLine(stdout, text) ? status : kTrouble;
}

// "1 byte was edited", "2 bytes were edited".
std::string BytesEdited(std::uint64_t count)
{
    return CountOfBytes(count) + (count == 1 ? " was edited" : " were edited");
}

// The options that compare the rest of the range after a run that stopped at its limit.
COptionValues RestOfRange(COptionValues values, const CRunEnd& end)
{
    values.bAdditional = true;
    values.eFirstStart = EStart::Forward;
    values.strFirstStart = std::to_string(end.nFirstNext);
    values.eSecondStart = EStart::Forward;
    values.strSecondStart = std::to_string(end.nSecondNext);
    values.eByteCount = EByteCount::Given;
    values.strByteCount = std::to_string(end.nRemaining);
    return values;
}

// Writes the master's byte at every discrepancy found. The store holds at most 1 000 000 of them: without
// --stop, the rest of the range is compared again and edited after each pass until it holds none, so
// that success means the whole range was repaired. The passes are one repair: one lock, one backup made
// before the first write, the files checked against the first comparison, and the counts of the whole.
// With --stop, what was found is edited and what was not compared is said. A pass whose writes were
// interrupted or failed ends the run with its status.
int Edit(CComparisonState& state, CConsoleHost& host, const CCommandLine& line, COptionValues values,
         CRunEnd end)
{
    host.SetEditAnswers(line.bYes, line.bBackup, line.replaceBackup);
    CMasterRepair repair(state, *line.edited, true);
    std::uint64_t nEdited = 0;
    for (;;)
    {
        if (!state.m_arrDiscrepancies.empty())
        {
            state.m_arrDiscrepancies.SetChecked(0, state.m_arrDiscrepancies.size() - 1, true);
            const CEditEnd edit = repair.Pass();
            nEdited = edit.nWritten;
            // Ctrl+C during the backup stops the edit before its first write.
            if (edit.eOutcome == EEditOutcome::Refused && host.WasInterrupted())
            {
                WriteLine(stderr, "kiv-cli: interrupted; " + BytesEdited(nEdited));
                return kInterrupted;
            }
            if (edit.eOutcome == EEditOutcome::Interrupted)
            {
                WriteLine(stderr, "kiv-cli: interrupted; " + BytesEdited(nEdited) +
                                      ", the rest of the discrepancies were not");
                return kInterrupted;
            }
            if (edit.eOutcome != EEditOutcome::Completed || host.HadTrouble())
                return kTrouble;
        }
        if (!end.LimitReached())
        {
            repair.Complete();
            return host.HadTrouble() ? kTrouble : kSame;
        }
        if (line.values.eInterruption != EInterruption::Maximum)
        {
            repair.Complete();
            WriteLine(stderr, "kiv-cli: the comparison stopped at the --stop limit; " + BytesEdited(nEdited) +
                                  ", and up to " + GroupThousands(end.nRemaining) +
                                  " discrepancies may remain in the bytes not compared, from address " +
                                  FormatXmlAddress(end.nFirstNext) + " of the first file on");
            return host.HadTrouble() ? kTrouble : kDifferent;
        }
        values = RestOfRange(values, end);
        end = state.Compare(values);
        if (host.HadTrouble())
        {
            WriteLine(stderr, "kiv-cli: the rest was not edited; " + BytesEdited(nEdited) + " before");
            return kTrouble;
        }
        if (end.Interrupted())
        {
            WriteLine(stderr, ComparisonNote(end, true) + "; " + BytesEdited(nEdited) + " before");
            return kInterrupted;
        }
    }
}

int Run(const CCommandLine& line)
{
    const bool bCount = line.values.eMode == ECompareMode::Count;
    const bool bReport = !bCount && !line.bQuiet && !line.bFindShift;
    CConsoleHost host(bCount ? stdout : stderr);
    CComparisonState state(host, host);
    state.m_nRadix = line.nRadix;
    state.m_nCompareThreads = line.nThreads;
    if (line.values.bAlign && line.nWindow != 0)
        state.m_nAlignWindow = line.nWindow;
    state.m_bOemDecode = line.bOem;
    if (!OpenFiles(state, host, line))
        return kTrouble;
    if (bReport && !line.strOutput.empty() && IsComparedFile(state, line.strOutput))
        return RefuseToWriteOverInput(host, line.strOutput);
    const bool bToStandardOutput = bCount || line.bFindShift || (bReport && line.strOutput.empty());
    if (bToStandardOutput && StandardOutputWasClosed())
        return RefuseToWrite(host, "standard output", "it is closed");
    if (bToStandardOutput && StreamIsCompared(state, STDOUT_FILENO))
        return RefuseToWriteOverInput(host, "standard output");
    CConsoleHost::CatchInterrupts();
    COptionValues values = line.values;
    // The master's list is the one that holds the ticks.
    if (line.edited)
        values.eMode = *line.edited == kFirstSide ? ECompareMode::SecondMaster : ECompareMode::FirstMaster;
    // A Kiv patch begins with the hashes of both files: they are read beside the comparison.
    std::optional<CPatchHashes> hashes;
    if (bReport && line.patch == EPatchKind::Kiv)
        hashes.emplace(state.Slot(kFirstSide).m_hFile, state.Slot(kFirstSide).m_nSize,
                       state.Slot(kSecondSide).m_hFile, state.Slot(kSecondSide).m_nSize);
    const CRunEnd end = state.Compare(values);
    if (host.HadTrouble())
        return kTrouble;
    if (line.bStats && !PrintStats(state, bCount ? stdout : stderr))
        return kTrouble;
    CWriteResult report;
    if (bReport && line.patch)
    {
        // A patch of what was found so far would pass for the whole files.
        if (end.Interrupted())
        {
            WriteLine(stderr, ComparisonNote(end, line.values.bAlign) + "; no patch was written");
            return kInterrupted;
        }
        report = WritePatch(state, host, line, end, hashes ? &*hashes : nullptr);
        if (report.eOutcome == EWriteOutcome::Interrupted)
            return kInterrupted;
    }
    else if (bReport)
        report = WriteReport(state, line);
    if (report.eOutcome == EWriteOutcome::Failed)
        return kTrouble;
    if (NoteInterruption(end, report, state.m_arrDiscrepancies.size(), line))
        return kInterrupted;
    if (line.edited)
        return Edit(state, host, line, values, end);
    // As cmp: without the additional options, files of different sizes differ even where the shorter
    // length compares equal.
    const bool bSizesDiffer =
        !line.values.bAdditional && state.Slot(kFirstSide).m_nSize != state.Slot(kSecondSide).m_nSize;
    const int status = state.m_bHaveResults || bSizesDiffer ? kDifferent : kSame;
    if (line.bFindShift)
        return FindShiftAndPrint(state, line.nWindow != 0 ? line.nWindow : kDefaultShiftWindow, status);
    return status;
}

// The entries of a patch that do not match FILE, the first ones listed.
void ListConflicts(const std::string& file, const CPatchCheck& check)
{
    WriteLine(stderr, "kiv-cli: " + file + ": " + GroupThousands(check.nConflicts) + " of " +
                          GroupThousands(check.nEntries) +
                          " entries of the patch do not match; nothing was written");
    for (const CPatchConflict& conflict : check.conflicts)
        WriteLine(stderr, "  at " + Hex(conflict.nAddress) + " (line " + std::to_string(conflict.nLine) +
                              "): expected " + conflict.strExpected + ", found " +
                              (conflict.strFound.empty() ? "the end of the file" : conflict.strFound));
    if (check.nConflicts > check.conflicts.size())
        WriteLine(stderr, "  and " + GroupThousands(check.nConflicts - check.conflicts.size()) + " more");
}

// Standard error is one of the files at paths, by any name: a message would change it.
bool ErrorsGoToOneOf(const std::vector<std::string>& paths)
{
    const std::optional<CFileIdentity> errors = IdentityOfDescriptor(STDERR_FILENO);
    for (const std::string& path : paths)
        if (const std::optional<CFileIdentity> file = IdentityOfPath(path);
            errors && file && file->IsSameFile(*errors))
            return true;
    return false;
}

// --apply PATCH FILE [-o OUT]: without -o, FILE is edited with the questions and options of --edit.
// Standard error that is the patch or the file ends it at once, unsaid.
int Apply(const CCommandLine& line)
{
    if (ErrorsGoToOneOf({line.strApply, line.strFirst}))
        return kTrouble;
    CPatchApplier applier;
    CConsoleHost host(stderr);
    host.SetEditAnswers(line.bYes, line.bBackup, line.replaceBackup);
    CBusyState busy;
    CApplyEnd end = applier.Check(line.strApply, line.strFirst, line.bReverse);
    const std::string& written = line.strOutput.empty() ? line.strFirst : line.strOutput;
    if (end.eOutcome == EApplyOutcome::Applies)
        end = line.strOutput.empty() ? applier.ApplyInPlace(host, busy) : applier.WriteTo(line.strOutput);
    const CPatchCheck& check = end.check;
    switch (end.eOutcome)
    {
    case EApplyOutcome::Applies:
        WriteLine(stderr, "kiv-cli: " + EscapeName(written) + ": " + GroupThousands(check.nEntries) +
                              " entries applied (" + CountOfBytes(check.nChangedBytes) + ")" +
                              (end.bTargetHashChecked ? "; its SHA-256 is the patch's target" : ""));
        if (check.bHashes && !check.SourceHashMatches())
            WriteLine(stderr, "kiv-cli: note: the SHA-256 of " + EscapeName(line.strFirst) +
                                  " is not the patch's source, though every entry matches: the result's "
                                  "SHA-256 is not claimed");
        return kSame;
    case EApplyOutcome::AlreadyApplied:
        WriteLine(stderr, "kiv-cli: " + EscapeName(line.strFirst) +
                              ": the patch is already applied; nothing was written");
        return kSame;
    case EApplyOutcome::Conflicts:
        ListConflicts(EscapeName(line.strFirst), check);
        return kDifferent;
    case EApplyOutcome::BadPatch:
        WriteLine(stderr, "kiv-cli: " + EscapeName(line.strApply) + ": " + end.error->strWhere + ": " +
                              end.error->strText + "; nothing was written");
        return kTrouble;
    case EApplyOutcome::Failed:
        break;
    }
    // An empty reason: the edit said why itself.
    if (!end.strFailure.empty())
        WriteLine(stderr, "kiv-cli: " + end.strFailure);
    return kTrouble;
}

int Main(const std::vector<std::string>& args)
{
    CCommandLine line;
    std::string reason;
    if (!ParseCommandLine(args, line, reason))
        return UsageError(reason);
    if (line.bHelp || line.bVersion)
    {
        return WriteText(stdout, line.bHelp ? HelpText() : "kiv-cli " KIV_VERSION "\n") ? kSame : kTrouble;
    }
    return line.strApply.empty() ? Run(line) : Apply(line);
}
} // namespace

int main(int argc, char** argv)
{
    ReserveClosedStandardStreams();
    ReportFileSizeLimitAsError();
    int status = kTrouble;
    // The core ends a run that finds no memory with its message; whatever else runs short of it ends
    // kiv-cli the same way, never with an abort.
    try
    {
        status = Main(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::bad_alloc&)
    {
        WriteLine(stderr, "kiv-cli: " + MakeMessage(EMessage::NoMemoryToCompare).strText);
    }
    return CloseStandardStreams(status);
}
