/*
 * Drives ParseCommandLine directly with argument lists that leave out the program name, so no
 * process is started and the named files need not exist. The first test feeds it faulty lines from
 * two tables, one completed with operands by WithOperands and one used exactly as written, and
 * compares the reason text in full. The second parses valid lines and checks the fields of the
 * CCommandLine each one fills. Each parse gets a new CCommandLine, so no field can pass on a value
 * left by an earlier line.
 */
#include "cli/CCommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct CUsageCase
{
    std::vector<std::string> args; // the operands a and b are added after these
    // The bare reason: the "kiv-cli: " prefix and the pointer to --help, which appear on standard
    // error, are not part of it.
    std::string strReason;
};

// Takes its argument by value, so the const table row stays as it is and only the copy grows. The
// two operands keep a row from failing for missing operands instead of for the fault it is about.
std::vector<std::string> WithOperands(std::vector<std::string> args)
{
    args.insert(args.end(), {"a", "b"});
    return args;
}
} // namespace

// The one-line reason of every kind of usage error, word for word: scripts and the manual quote them.
TEST(CommandLineTest, UsageErrorsSayWhatIsWrong)
{
    // Limits are probed just outside the range: 65 threads where 64 is the most, a context of
    // 1000001 where 1000000 is. Rows about a bad combination use values that are valid alone, and
    // --window 0 comes with --find-shift so that the value is its only fault. In the --apply row
    // the added a is the file to patch, which leaves b as the extra operand.
    const CUsageCase cases[] = {
        {{"-m", "edit"}, "invalid value 'edit' for --mode (display or count expected)"},
        {{"-s", "abc"}, "invalid value 'abc' for --stop (first, max or 1 to 1000000 expected)"},
        {{"-s", "12345678"}, "invalid value '12345678' for --stop (first, max or 1 to 1000000 expected)"},
        {{"--first-start", "forward:1x"},
         "invalid value 'forward:1x' for --first-start (forward:N, backward:N or address:HEX expected)"},
        {{"--second-start=sideways:1"},
         "invalid value 'sideways:1' for --second-start (forward:N, backward:N or address:HEX expected)"},
        {{"-n", "12345678901234567890"},
         "invalid value '12345678901234567890' for --bytes (a number of bytes or end expected)"},
        {{"-r", "3"}, "invalid value '3' for --radix (2, 8, 10 or 16 expected)"},
        {{"-fpdf"},
         "invalid value 'pdf' for --format (text, csv, xml, script, patch, vcdiff, ips, xlsx or hex "
         "expected)"},
        {{"--find-shift", "--window", "0"}, "invalid value '0' for --window (1 to 16777216 expected)"},
        {{"--edit", "both"}, "invalid value 'both' for --edit (first or second expected)"},
        {{"--threads", "65"}, "invalid value '65' for --threads (0 to 64 expected)"},
        {{"--threads="}, "invalid value '' for --threads (0 to 64 expected)"},
        {{"-o", ""}, "the report file name is empty"},
        {{"--oem=yes"}, "option '--oem' takes no value"},
        {{"--unknown=1"}, "unrecognized option '--unknown'"},
        {{"-qx"}, "unrecognized option '-x'"},
        {{"-f", "xlsx"}, "the xlsx format needs --output FILE"},
        {{"-m", "count", "--edit", "first"}, "--edit cannot be used with the counting mode"},
        {{"-m", "count", "-o", "r.txt"}, "-o has no effect in the counting mode"},
        {{"--find-shift", "-m", "count"}, "--find-shift cannot be used with the counting mode"},
        {{"--find-shift", "--edit", "second"}, "--find-shift cannot be used with --edit"},
        {{"--find-shift", "-o", "r.txt"}, "--find-shift writes no report: --output cannot be used with it"},
        {{"--window", "100"}, "--window needs --find-shift or --align"},
        {{"--align", "--edit", "first"}, "--align cannot be used with --edit"},
        {{"--align", "--find-shift"}, "--align cannot be used with --find-shift"},
        {{"--context", "2"}, "--context needs -f hex"},
        {{"-f", "patch", "-s", "10"}, "a patch describes every discrepancy: it cannot be made with --stop"},
        {{"-f", "patch", "--bytes", "end"},
         "a patch describes the whole files: it cannot be made of a range (--first-start, --second-start, "
         "--bytes)"},
        {{"-f", "patch", "--edit", "first"}, "-f patch cannot be used with --edit"},
        {{"--reverse"}, "--reverse needs --apply"},
        {{"--apply", "p", "-o", "out"}, "extra operand 'b'"},
        {{"-f", "hex", "--context", "1000001"},
         "invalid value '1000001' for --context (0 to 1000000 expected)"},
    };
    for (const CUsageCase& c : cases)
    {
        // A failed EXPECT does not end the loop, so the trace tells which row it belongs to.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CCommandLine line;
        std::string reason;
        EXPECT_FALSE(ParseCommandLine(WithOperands(c.args), line, reason));
        EXPECT_EQ(reason, c.strReason);
    }
    // These lists are complete as they stand, because the operands themselves are tested: with a
    // and b added, a lone -o would take a as its value and no longer fail for lack of one.
    const std::pair<std::vector<std::string>, std::string> operands[] = {
        {{}, "missing operands FIRST SECOND"},
        {{"a"}, "missing operand SECOND"},
        {{"a", "b", "c"}, "extra operand 'c'"},
        {{"-o"}, "option '-o' requires a value"},
        {{"--apply", "p"}, "missing operand FILE after --apply PATCH"},
        {{"--apply", "p", "--align", "-o", "o", "a"},
         "--apply cannot be used with the options of a comparison"},
    };
    for (const auto& [args, expected] : operands)
    {
        CCommandLine line;
        std::string reason;
        EXPECT_FALSE(ParseCommandLine(args, line, reason));
        EXPECT_EQ(reason, expected);
    }
}

// Each option reaches its own field, in every spelling: long with "=" or a separate value, short with the
// value attached, and flags run together before a short option that takes a value.
TEST(CommandLineTest, OptionsFillTheirFields)
{
    CCommandLine line;
    std::string reason;
    // The -qf group sets quiet and takes xml from the next argument, and after -- the word -a is
    // an operand, not an option. ASSERT stops here on failure, since the fields mean nothing after
    // a refused line.
    ASSERT_TRUE(ParseCommandLine({"--mode=display", "-s", "025", "--second-start", "address:ff", "-n", "end",
                                  "-r16", "--oem", "-qf", "xml", "--threads", "3", "--", "-a", "b"},
                                 line, reason))
        << reason;
    EXPECT_EQ(line.values.eMode, ECompareMode::Display);
    EXPECT_EQ(line.values.eInterruption, EInterruption::GivenNumber);
    // Numbers stay text but are normalised: 025 loses its leading zero, and the address ff below
    // is stored in capitals.
    EXPECT_EQ(line.values.strInterruptionCount, "25");
    // No option names this field: it follows from the range options on this line, and the
    // --find-shift line below, which has none, leaves it false.
    EXPECT_TRUE(line.values.bAdditional);
    // Only the second start was given, so the first falls back to forward:0.
    EXPECT_EQ(line.values.eFirstStart, EStart::Forward);
    EXPECT_EQ(line.values.strFirstStart, "0");
    EXPECT_EQ(line.values.eSecondStart, EStart::Address);
    EXPECT_EQ(line.values.strSecondStart, "FF");
    EXPECT_EQ(line.values.eByteCount, EByteCount::ToEnd);
    EXPECT_EQ(line.nRadix, 16);
    EXPECT_TRUE(line.bOem);
    EXPECT_TRUE(line.bQuiet);
    EXPECT_EQ(line.format, EReportFormat::Xml);
    EXPECT_EQ(line.nThreads, 3u);
    EXPECT_EQ(line.strFirst, "-a");
    EXPECT_EQ(line.strSecond, "b");

    CCommandLine count;
    ASSERT_TRUE(ParseCommandLine({"--mode", "count", "a", "b"}, count, reason)) << reason;
    EXPECT_EQ(count.values.eMode, ECompareMode::Count);

    CCommandLine edit;
    ASSERT_TRUE(ParseCommandLine({"--edit", "first", "--no-backup", "--yes", "--stats", "-f", "xlsx", "-o",
                                  "w.xlsx", "-s", "max", "--bytes=12", "a", "b"},
                                 edit, reason))
        << reason;
    EXPECT_EQ(edit.edited, kFirstSide);
    // The option is negative and the field positive: false shows that --no-backup arrived.
    EXPECT_FALSE(edit.bBackup);
    EXPECT_TRUE(edit.bYes);
    EXPECT_TRUE(edit.bStats);
    // Unlike xml, which is checked in format, xlsx is checked through a flag of its own. The line
    // is accepted only because it also has -o.
    EXPECT_TRUE(edit.bWorkbook);
    EXPECT_EQ(edit.strOutput, "w.xlsx");
    EXPECT_EQ(edit.values.eInterruption, EInterruption::Maximum);
    EXPECT_EQ(edit.values.eByteCount, EByteCount::Given);
    EXPECT_EQ(edit.values.strByteCount, "12");

    CCommandLine shift;
    ASSERT_TRUE(
        ParseCommandLine({"--find-shift", "--window", "4096", "-s", "first", "a", "b"}, shift, reason));
    EXPECT_TRUE(shift.bFindShift);
    EXPECT_EQ(shift.nWindow, 4096u);
    EXPECT_EQ(shift.values.eInterruption, EInterruption::FirstDiscrepancy);
    EXPECT_FALSE(shift.values.bAdditional);

    // These are complete without operands, whereas an empty line is refused for missing both.
    for (const char* pszFlag : {"-h", "--version"})
    {
        CCommandLine alone;
        EXPECT_TRUE(ParseCommandLine({pszFlag}, alone, reason));
        EXPECT_TRUE(alone.bHelp || alone.bVersion);
    }
}
