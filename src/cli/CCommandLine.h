#pragma once

#include "compare/ESide.h"
#include "document/COptionValues.h"
#include "patch/CPatch.h"
#include "reports/SaveReport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// kiv-cli's command line, turned into the option values that the two option pages would hold and the
// display and report settings. Digit values are checked as the pages' digit fields check typing
// (digits of the radix, at most as many as the field takes), their leading zeros dropped first; the
// ranges of the start values and the byte count are left to ResolveOptions, the other numbers' are
// checked here.
struct CCommandLine
{
    COptionValues values;
    int nRadix = 10;
    bool bOem = false;
    EReportFormat format = EReportFormat::Text;
    bool bWorkbook = false;                // -f xlsx: a spreadsheet workbook in place of a report
    bool bHex = false;                     // -f hex: the lines of both files around each discrepancy
    std::optional<EPatchKind> patch;       // -f patch, ips: a patch of the whole files
    std::optional<std::uint64_t> nContext; // --context: lines before and after each line of the hex report
    std::string strOutput;                 // empty: standard output
    bool bQuiet = false;
    bool bStopGiven = false;     // -s, which the counting mode does not take
    std::optional<ESide> edited; // --edit: the file that takes the master's bytes
    bool bBackup = true;         // not --no-backup
    bool bYes = false;           // --yes: every question of the edit answered Yes
    // --replace-backup (true) or --keep-backup (false): the answer to an existing backup
    std::optional<bool> replaceBackup;
    bool bStats = false;       // --stats: the runs, the longest run and the one-bit count after the summary
    bool bFindShift = false;   // --find-shift: search for a realignment from the first discrepancy
    std::uint64_t nWindow = 0; // --window: the bytes searched (--find-shift, --align); 0 when not given
    std::string strApply;      // --apply: the patch applied to the one operand, FILE
    bool bReverse = false;     // --reverse: the patch applied backwards
    bool bHelp = false;
    bool bVersion = false;
    unsigned nThreads = 0; // threads of the comparison; 0 is the default
    std::string strFirst;
    std::string strSecond;
};

// Parses the arguments after the program name. On a usage error returns false with a one-line reason.
bool ParseCommandLine(const std::vector<std::string>& args, CCommandLine& line, std::string& strError);

// The text of --help.
const char* HelpText();
