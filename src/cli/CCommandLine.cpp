#include "cli/CCommandLine.h"

#include "compare/CompareThreads.h"
#include "document/FindShift.h"

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace
{
// The longest values the pages' digit fields take.
constexpr std::size_t kDecimalDigits = 19;
constexpr std::size_t kHexDigits = 16;
constexpr std::size_t kCountDigits = 7;

bool Fail(std::string& strError, std::string reason)
{
    strError = std::move(reason);
    return false;
}

bool IsDigits(const std::string& text, bool bHex, std::size_t maxDigits)
{
    if (text.size() > maxDigits)
        return false;
    for (unsigned char c : text)
        if (!(bHex ? std::isxdigit(c) : std::isdigit(c)))
            return false;
    return true;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Invalid(const std::string& option, const std::string& value)
{
    return "invalid value '" + value + "' for " + option;
}

// A decimal number from min to max of option, in out.
bool ParseBounded(const char* pszOption, const std::string& value, std::uint64_t min, std::uint64_t max,
                  std::uint64_t& out, std::string& strError)
{
    const bool bDigits = !value.empty() && IsDigits(value, false, std::to_string(max).size());
    out = bDigits ? std::stoull(value) : 0;
    if (!bDigits || out < min || out > max)
        return Fail(strError, Invalid(pszOption, value) + " (" + std::to_string(min) + " to " +
                                  std::to_string(max) + " expected)");
    return true;
}

// "forward:N", "backward:N" or "address:HEX" into a start selection and its field text.
bool ParseStart(const std::string& option, const std::string& value, EStart& selection, std::string& field,
                std::string& strError)
{
    const struct
    {
        const char* pszPrefix;
        EStart eSelection;
        bool bHex;
    } kinds[] = {{"forward:", EStart::Forward, false},
                 {"backward:", EStart::Backward, false},
                 {"address:", EStart::Address, true}};
    for (const auto& kind : kinds)
    {
        const std::string prefix = kind.pszPrefix;
        if (value.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = value.substr(prefix.size());
        if (!IsDigits(digits, kind.bHex, kind.bHex ? kHexDigits : kDecimalDigits))
            break;
        selection = kind.eSelection;
        field = Upper(digits);
        return true;
    }
    strError = Invalid(option, value) + " (forward:N, backward:N or address:HEX expected)";
    return false;
}

// The first of the additional options puts them all in force; those not given then stay as the
// Additional page starts: both files from their first byte, till the end of the one that ends first.
void EnableAdditional(COptionValues& v)
{
    if (v.bAdditional)
        return;
    v.bAdditional = true;
    v.eFirstStart = EStart::Forward;
    // assign(1, '0') rather than = "0": GCC 12 at -O3 warns falsely about the literal's copy.
    v.strFirstStart.assign(1, '0');
    v.eSecondStart = EStart::Forward;
    v.strSecondStart.assign(1, '0');
    v.eByteCount = EByteCount::ToEnd;
}

bool ApplyValue(const std::string& name, const std::string& value, CCommandLine& line, std::string& strError)
{
    COptionValues& v = line.values;
    if (name == "mode")
    {
        if (value != "display" && value != "count")
            return Fail(strError, Invalid("--mode", value) + " (display or count expected)");
        v.eMode = value == "count" ? ECompareMode::Count : ECompareMode::Display;
    }
    else if (name == "stop")
    {
        if (value == "first")
            v.eInterruption = EInterruption::FirstDiscrepancy;
        else if (value == "max")
            v.eInterruption = EInterruption::Maximum;
        else if (IsDigits(value, false, kCountDigits))
        {
            v.eInterruption = EInterruption::GivenNumber;
            v.strInterruptionCount = value;
        }
        else
            return Fail(strError, Invalid("--stop", value) + " (first, max or 1 to 1000000 expected)");
    }
    else if (name == "first-start" || name == "second-start")
    {
        const bool bFirst = name == "first-start";
        EnableAdditional(v);
        return ParseStart("--" + name, value, bFirst ? v.eFirstStart : v.eSecondStart,
                          bFirst ? v.strFirstStart : v.strSecondStart, strError);
    }
    else if (name == "bytes")
    {
        EnableAdditional(v);
        if (value == "end")
            v.eByteCount = EByteCount::ToEnd;
        else if (IsDigits(value, false, kDecimalDigits))
        {
            v.eByteCount = EByteCount::Given;
            v.strByteCount = value;
        }
        else
            return Fail(strError, Invalid("--bytes", value) + " (a number of bytes or end expected)");
    }
    else if (name == "radix")
    {
        if (value != "2" && value != "8" && value != "10" && value != "16")
            return Fail(strError, Invalid("--radix", value) + " (2, 8, 10 or 16 expected)");
        line.nRadix = std::stoi(value);
    }
    else if (name == "format")
    {
        line.bWorkbook = value == "xlsx";
        if (value == "text")
            line.format = EReportFormat::Text;
        else if (value == "csv")
            line.format = EReportFormat::Csv;
        else if (value == "xml")
            line.format = EReportFormat::Xml;
        else if (!line.bWorkbook)
            return Fail(strError, Invalid("--format", value) + " (text, csv, xml or xlsx expected)");
    }
    else if (name == "window")
    {
        return ParseBounded("--window", value, 1, kMaxShiftWindow, line.nWindow, strError);
    }
    else if (name == "edit")
    {
        if (value != "first" && value != "second")
            return Fail(strError, Invalid("--edit", value) + " (first or second expected)");
        line.edited = value == "first" ? kFirstSide : kSecondSide;
    }
    else if (name == "threads")
    {
        std::uint64_t threads = 0;
        if (!ParseBounded("--threads", value, 0, kMaxCompareThreads, threads, strError))
            return false;
        line.nThreads = static_cast<unsigned>(threads);
    }
    else // output
    {
        if (value.empty())
            return Fail(strError, "the report file name is empty");
        line.strOutput = value;
    }
    return true;
}

void ApplyFlag(const std::string& name, CCommandLine& line)
{
    if (name == "oem")
        line.bOem = true;
    else if (name == "quiet")
        line.bQuiet = true;
    else if (name == "help")
        line.bHelp = true;
    else if (name == "no-backup")
        line.bBackup = false;
    else if (name == "yes")
        line.bYes = true;
    else if (name == "stats")
        line.bStats = true;
    else if (name == "find-shift")
        line.bFindShift = true;
    else
        line.bVersion = true;
}

struct COptionName
{
    char cShort;
    const char* pszLong;
    bool bValue;
};

constexpr COptionName kOptions[] = {
    {'m', "mode", true},      {'s', "stop", true},     {0, "first-start", true}, {0, "second-start", true},
    {'n', "bytes", true},     {'r', "radix", true},    {0, "oem", false},        {'f', "format", true},
    {'o', "output", true},    {'q', "quiet", false},   {'h', "help", false},     {0, "version", false},
    {0, "edit", true},        {0, "no-backup", false}, {0, "yes", false},        {0, "stats", false},
    {0, "find-shift", false}, {0, "window", true},     {0, "threads", true},
};

std::optional<COptionName> FindLong(const std::string& name)
{
    for (const COptionName& option : kOptions)
        if (name == option.pszLong)
            return option;
    return std::nullopt;
}

std::optional<COptionName> FindShort(char c)
{
    for (const COptionName& option : kOptions)
        if (option.cShort != 0 && option.cShort == c)
            return option;
    return std::nullopt;
}

// Applies option, with its value taken from inline or else from the next argument.
bool ApplyOption(const COptionName& option, const std::string& shown, std::optional<std::string> value,
                 const std::vector<std::string>& args, std::size_t& i, CCommandLine& line,
                 std::string& strError)
{
    if (!option.bValue)
    {
        if (value)
            return Fail(strError, "option '" + shown + "' takes no value");
        ApplyFlag(option.pszLong, line);
        return true;
    }
    if (!value)
    {
        if (i + 1 == args.size())
            return Fail(strError, "option '" + shown + "' requires a value");
        value = args[++i];
    }
    return ApplyValue(option.pszLong, *value, line, strError);
}

// "--name" or "--name=value".
bool ParseLong(const std::vector<std::string>& args, std::size_t& i, CCommandLine& line,
               std::string& strError)
{
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    const std::string shown = arg.substr(0, equals);
    const std::optional<COptionName> option = FindLong(shown.substr(2));
    if (!option)
        return Fail(strError, "unrecognized option '" + shown + "'");
    std::optional<std::string> value;
    if (equals != std::string::npos)
        value = arg.substr(equals + 1);
    return ApplyOption(*option, shown, value, args, i, line, strError);
}

// "-x", "-xVALUE", or flags run together ("-qh"), the last of which may take a value ("-qo FILE").
bool ParseShort(const std::vector<std::string>& args, std::size_t& i, CCommandLine& line,
                std::string& strError)
{
    const std::string arg = args[i];
    for (std::size_t pos = 1; pos < arg.size(); ++pos)
    {
        const std::string shown = std::string("-") + arg[pos];
        const std::optional<COptionName> option = FindShort(arg[pos]);
        if (!option)
            return Fail(strError, "unrecognized option '" + shown + "'");
        if (!option->bValue)
        {
            ApplyFlag(option->pszLong, line);
            continue;
        }
        std::optional<std::string> value;
        if (pos + 1 < arg.size())
            value = arg.substr(pos + 1);
        return ApplyOption(*option, shown, value, args, i, line, strError);
    }
    return true;
}
} // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CCommandLine& line, std::string& strError)
{
    std::vector<std::string> operands;
    bool bOptions = true;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (!bOptions || arg.size() < 2 || arg[0] != '-')
        {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            bOptions = false;
            continue;
        }
        const bool bOk =
            arg[1] == '-' ? ParseLong(args, i, line, strError) : ParseShort(args, i, line, strError);
        if (!bOk)
            return false;
    }
    if (line.bHelp || line.bVersion)
        return true;
    if (operands.size() < 2)
        return Fail(strError, operands.empty() ? "missing operands FIRST SECOND" : "missing operand SECOND");
    if (operands.size() > 2)
        return Fail(strError, "extra operand '" + operands[2] + "'");
    if (line.edited && line.values.eMode == ECompareMode::Count)
        return Fail(strError, "--edit cannot be used with the counting mode");
    if (line.bWorkbook && line.strOutput.empty())
        return Fail(strError, "the xlsx format needs --output FILE");
    // The count is written to standard output; a report file would stay empty.
    if (line.values.eMode == ECompareMode::Count && !line.strOutput.empty())
        return Fail(strError, "-o has no effect in the counting mode");
    if (line.bFindShift && line.values.eMode == ECompareMode::Count)
        return Fail(strError, "--find-shift cannot be used with the counting mode");
    if (line.bFindShift && line.edited)
        return Fail(strError, "--find-shift cannot be used with --edit");
    if (line.bFindShift && !line.strOutput.empty())
        return Fail(strError, "--find-shift writes no report: --output cannot be used with it");
    if (line.nWindow != 0 && !line.bFindShift)
        return Fail(strError, "--window needs --find-shift");
    line.strFirst = operands[0];
    line.strSecond = operands[1];
    return true;
}

const char* HelpText()
{
    return "Usage: kiv-cli [OPTIONS] FIRST SECOND\n"
           "Compare two files byte by byte and list every position where they differ.\n"
           "\n"
           "  -m, --mode display|count   display (default) lists the discrepancies; count only counts them\n"
           "  -s, --stop first|max|N     stop after the first, after 1 000 000 (max, the default),\n"
           "                             or after N (1 to 1000000)\n"
           "      --first-start forward:N|backward:N|address:HEX\n"
           "      --second-start forward:N|backward:N|address:HEX\n"
           "                             where each file starts: N bytes after its start, N bytes\n"
           "                             before its end, or at a hexadecimal address (default forward:0)\n"
           "  -n, --bytes N|end          compare at most N bytes (default: till the end of the file\n"
           "                             that ends first)\n"
           "  -r, --radix 2|8|10|16      radix of the codes (default 10)\n"
           "      --oem                  decode characters in the OEM code page\n"
           "  -f, --format text|csv|xml|xlsx\n"
           "                             report format (default text); xlsx writes a spreadsheet\n"
           "                             workbook of at most 65530 discrepancies and needs -o\n"
           "  -o, --output FILE          write the report to FILE (default: standard output)\n"
           "  -q, --quiet                write no report\n"
           "      --edit first|second    after comparing, write the other file's byte into this one at\n"
           "                             every discrepancy (first: the second file is the master); past\n"
           "                             1 000 000 of them, compare the rest again and repeat until none\n"
           "                             is left (with --stop: repair only those found)\n"
           "      --no-backup            with --edit, make no backup (default: FILE.kivbak beside it)\n"
           "      --yes                  with --edit, answer Yes to every question; without it kiv-cli\n"
           "                             asks on the terminal, and without a terminal it edits nothing\n"
           "      --stats                after the summary, print the runs of consecutive discrepancies,\n"
           "                             the longest run and the discrepancies in one bit, one a line:\n"
           "                             \"Runs of discrepancies: N\", \"Longest run: N bytes\",\n"
           "                             \"One-bit discrepancies: N\" (N in plain digits)\n"
           "      --find-shift           after comparing, look for where the files realign from the first\n"
           "                             discrepancy (bytes inserted into or removed from one of them);\n"
           "                             print a line that says where, then the options that compare\n"
           "                             from there; write no report\n"
           "      --window N             with --find-shift, search N bytes on (1 to 16777216, default\n"
           "                             1048576)\n"
           "      --threads N            read and scan with N threads (0, the default: one for each\n"
           "                             processor, at most 8; 1 reads and scans in turn)\n"
           "  -h, --help                 show this help and exit\n"
           "      --version              show the version and exit\n"
           "\n"
           "Any of --first-start, --second-start and --bytes compares from the given positions and\n"
           "gives the report a second address column; the exit status then speaks of the compared\n"
           "ranges only. Without them, files of different sizes are compared over the length of the\n"
           "shorter one and count as different, as with cmp.\n"
           "The summary goes to standard error, in the count mode to standard output.\n"
           "Exit status: 0 no discrepancies, 1 discrepancies found or sizes different, 2 trouble,\n"
           "130 interrupted; with --edit 0 when every discrepancy was repaired, 1 when --stop left\n"
           "some uncompared, 2 otherwise; with --find-shift 0 when the files realign or do not differ,\n"
           "1 when they do not realign within the window.\n"
           "Ctrl+C ends the comparison (or the writing of the report) and reports what was found, with\n"
           "a note on standard error of what was not done; nothing is edited then. During the writes\n"
           "of --edit it stops them once what was written is on the disk, and says how much was. A\n"
           "second Ctrl+C ends at once.\n";
}
