/*
 * Turns the arguments of kiv-cli into a filled CCommandLine or a one-line reason for refusing
 * them, and holds the help text. ParseCommandLine walks the arguments; ParseLong and ParseShort
 * look an option up in kOptions, and ApplyOption settles its value and calls the parser of its
 * row, which writes into the line or fails with the reason. A parser judges its own value alone.
 * Combinations are judged once every argument has been read, so conflicting options are refused in
 * whatever order they come. The caller should pass a fresh CCommandLine, because the parsers
 * change only what the given options concern.
 */
#include "cli/CCommandLine.h"

#include "compare/CDiscrepancy.h"
#include "compare/CompareThreads.h"
#include "document/FindShift.h"
#include "patch/SavePatch.h"
#include "reports/CHexReport.h"

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace
{
// The longest values the pages' digit fields take.
constexpr std::size_t kDecimalDigits = 19;
// Sixteen hexadecimal digits are exactly 64 bits. Nineteen decimal digits fit 64 unsigned bits as
// well, since the largest such value has twenty, so texts within these limits can be converted
// without overflow.
constexpr std::size_t kHexDigits = 16;

// Returns false in every case, so that a parser or a check can end with a single "return
// Fail(...)". The caller's strError is overwritten, not extended: it holds one reason at a time.
bool Fail(std::string& strError, std::string reason)
{
    strError = std::move(reason);
    return false;
}

// The digits of a number given on the command line, without their leading zeros (one rule for every
// number: any number of them is allowed, and they do not count towards the longest value); "0" for zeros
// alone, empty for empty text, nullopt when text holds anything else or too many digits.
std::optional<std::string> Digits(const std::string& text, bool bHex, std::size_t maxDigits)
{
    // Signs, blanks and points are refused here too, so "+5" and " 5" give nullopt. The loop
    // variable is unsigned char because std::isdigit and std::isxdigit do not accept negative
    // values.
    for (unsigned char c : text)
        if (!(bHex ? std::isxdigit(c) : std::isdigit(c)))
            return std::nullopt;
    // For "007" first is 2 and the rest is "7". For "000" nothing but zeros is found, and
    // substr(0, 1) keeps one of them; on empty text the same call gives empty text without
    // throwing.
    const std::size_t first = text.find_first_not_of('0');
    std::string digits = first == std::string::npos ? text.substr(0, 1) : text.substr(first);
    // The length is measured after the zeros are gone: with maxDigits 2, "00064" passes as "64"
    // and "100" is refused.
    if (digits.size() > maxDigits)
        return std::nullopt;
    return digits;
}

// Brings the digits of an address to one form, so that "ff" and "FF" give the same field text.
// Decimal digits pass through unchanged, which lets ParseStart call it for all its kinds.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Fails with the reason for a value of option that is none of those expected.
bool Expected(std::string& strError, const std::string& option, const std::string& value,
              const std::string& expected)
{
    // For --radix 7 this reads: invalid value '7' for --radix (2, 8, 10 or 16 expected). The
    // parameter expected therefore has to be a phrase that fits before the word "expected".
    return Fail(strError, "invalid value '" + value + "' for " + option + " (" + expected + " expected)");
}

// A decimal number from min to max of option, in out.
bool ParseBounded(const char* pszOption, const std::string& value, std::uint64_t min, std::uint64_t max,
                  std::uint64_t& out, std::string& strError)
{
    // Digits may be no longer than max itself, which keeps absurdly long input away from
    // std::stoull. With max 64, "100" is refused here for its three digits, while "99" gets
    // through and is refused by the range check below.
    const std::optional<std::string> digits = Digits(value, false, std::to_string(max).size());
    // Digits returns an empty string, not nullopt, for empty text, and std::stoull would throw on
    // it; both cases have to be ruled out before the conversion.
    const bool bDigits = digits && !digits->empty();
    // out is written even when the value is then refused: 0 for text that is no number, otherwise
    // the number out of range. A caller may use it only after true was returned.
    out = bDigits ? std::stoull(*digits) : 0;
    if (!bDigits || out < min || out > max)
        return Expected(strError, pszOption, value, std::to_string(min) + " to " + std::to_string(max));
    return true;
}

// "forward:N", "backward:N" or "address:HEX" into a start selection and its field text.
bool ParseStart(const char* pszOption, const std::string& value, EStart& selection, std::string& field,
                std::string& strError)
{
    // The prefix chooses both the selection and how the number after it is read: only an address
    // is hexadecimal, with its own limit on the digits.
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
        // compare looks at no more than the characters value has, so a value shorter than the
        // prefix, even an empty one, is simply unequal and needs no length check before it.
        const std::string prefix = kind.pszPrefix;
        if (value.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::optional<std::string> digits =
            Digits(value.substr(prefix.size()), kind.bHex, kind.bHex ? kHexDigits : kDecimalDigits);
        // The prefix has matched, so no other kind can fit; leaving the loop leads to the common
        // message, which names all three forms.
        if (!digits)
            break;
        // Both results are set only once the digits have been accepted, so a refused value leaves
        // them as they were. "address:00ff" gives EStart::Address and the text "FF".
        selection = kind.eSelection;
        field = Upper(*digits);
        return true;
    }
    return Expected(strError, pszOption, value, "forward:N, backward:N or address:HEX");
}

// The first of the additional options puts them all in force; those not given then stay as the
// Additional page starts: both files from their first byte, till the end of the one that ends first.
void EnableAdditional(COptionValues& v)
{
    // A later option of the group must not undo an earlier one: with "--bytes 16 --first-start
    // forward:4" the second call returns here, and the 16 bytes stay in force.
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

// The parsers of the options' values: each puts a value into line, or returns false with the reason.

bool ParseMode(const std::string& value, CCommandLine& line, std::string& strError)
{
    // The match is exact, as for the other keywords of the command line: "Count" or an
    // abbreviation such as "c" is refused. When the option is repeated, the last one counts.
    if (value != "display" && value != "count")
        return Expected(strError, "--mode", value, "display or count");
    line.values.eMode = value == "count" ? ECompareMode::Count : ECompareMode::Display;
    return true;
}

bool ParseStop(const std::string& value, CCommandLine& line, std::string& strError)
{
    COptionValues& v = line.values;
    // The interruption settings alone cannot show whether -s was given, since "-s max" asks for
    // what is the default anyway. ParseCommandLine needs to know it to refuse -s in the counting
    // mode.
    line.bStopGiven = true;
    std::uint64_t count = 0;
    // Takes the message of ParseBounded, which would mention only the numbers, and is then
    // dropped. The message below names the words first and max as well.
    std::string notCount;
    if (value == "first")
        v.eInterruption = EInterruption::FirstDiscrepancy;
    else if (value == "max")
        v.eInterruption = EInterruption::Maximum;
    else if (ParseBounded("--stop", value, 1, kMaxDiscrepancies, count, notCount))
    {
        // The count goes on as text made from the parsed number, so leading zeros are gone: "0050"
        // is kept as "50". The words first and max leave strInterruptionCount alone, because
        // eInterruption says whether it applies.
        v.eInterruption = EInterruption::GivenNumber;
        v.strInterruptionCount = std::to_string(count);
    }
    else
        return Expected(strError, "--stop", value, "first, max or 1 to 1000000");
    return true;
}

bool ParseFirstStart(const std::string& value, CCommandLine& line, std::string& strError)
{
    COptionValues& v = line.values;
    // This has to come before ParseStart. It fills in the starting values of the whole group, and
    // in the other order it would overwrite the position just read with forward 0.
    EnableAdditional(v);
    return ParseStart("--first-start", value, v.eFirstStart, v.strFirstStart, strError);
}

bool ParseSecondStart(const std::string& value, CCommandLine& line, std::string& strError)
{
    COptionValues& v = line.values;
    // As in ParseFirstStart, the group's starting values come first. When only this option is
    // given, the first file thus starts at its first byte and the range runs to the end.
    EnableAdditional(v);
    return ParseStart("--second-start", value, v.eSecondStart, v.strSecondStart, strError);
}

bool ParseBytes(const std::string& value, CCommandLine& line, std::string& strError)
{
    COptionValues& v = line.values;
    // Needed for "end" too: the option then still puts the additional options in force, though the
    // byte count it sets is the one they start with.
    EnableAdditional(v);
    if (value == "end")
        v.eByteCount = EByteCount::ToEnd;
    else if (const std::optional<std::string> digits = Digits(value, false, kDecimalDigits))
    {
        // The number stays text, without leading zeros: "0016" is stored as "16". Its only limit
        // here is the nineteen digits, not the size of the files, which the parser does not know.
        v.eByteCount = EByteCount::Given;
        v.strByteCount = *digits;
    }
    else
        return Expected(strError, "--bytes", value, "a number of bytes or end");
    return true;
}

bool ParseRadix(const std::string& value, CCommandLine& line, std::string& strError)
{
    // The texts themselves are compared, so this is the one numeric option that takes no leading
    // zeros: "016" is refused. After this check std::stoi can neither throw nor overflow.
    if (value != "2" && value != "8" && value != "10" && value != "16")
        return Expected(strError, "--radix", value, "2, 8, 10 or 16");
    line.nRadix = std::stoi(value);
    return true;
}

// xlsx and hex keep the report format of an earlier -f: they replace the report.
bool ParseFormat(const std::string& value, CCommandLine& line, std::string& strError)
{
    // These three are set anew by every -f, so that the last one decides: after "-f patch -f csv"
    // the patch is gone and csv is in force. Without the reset a patch would still be written.
    line.bWorkbook = value == "xlsx";
    line.bHex = value == "hex";
    line.patch.reset();
    if (value == "patch")
        line.patch = EPatchKind::Kiv;
    else if (value == "ips")
        line.patch = EPatchKind::Ips;
    else if (value == "vcdiff")
        line.patch = EPatchKind::Vcdiff;
    // A second chain, because the patch formats, xlsx and hex are no EReportFormat and leave
    // line.format alone. The last branch fails only when neither chain nor the two flags
    // recognised the value, so a new format has to be added to one of them and to the message.
    if (value == "text")
        line.format = EReportFormat::Text;
    else if (value == "csv")
        line.format = EReportFormat::Csv;
    else if (value == "xml")
        line.format = EReportFormat::Xml;
    else if (value == "script")
        line.format = EReportFormat::Script;
    else if (!line.bWorkbook && !line.bHex && !line.patch)
        return Expected(strError, "--format", value,
                        "text, csv, xml, script, patch, vcdiff, ips, xlsx or hex");
    return true;
}

bool ParseOutput(const std::string& value, CCommandLine& line, std::string& strError)
{
    // An empty strOutput means that no -o was given, and ParseCommandLine tests it that way. An
    // empty name, as from "--output=", is therefore refused instead of passing for a missing
    // option.
    if (value.empty())
        return Fail(strError, "the report file name is empty");
    line.strOutput = value;
    return true;
}

bool ParseEdit(const std::string& value, CCommandLine& line, std::string& strError)
{
    if (value != "first" && value != "second")
        return Expected(strError, "--edit", value, "first or second");
    // The side named is the file that gets written into; the other one supplies the bytes. Mixing
    // the two up would overwrite the user's master file.
    line.edited = value == "first" ? kFirstSide : kSecondSide;
    return true;
}

bool ParseApply(const std::string& value, CCommandLine& line, std::string& strError)
{
    // ParseCommandLine tells the two forms of the command apart by whether strApply is empty. An
    // empty name would turn an --apply into a comparison and give misleading messages about
    // operands.
    if (value.empty())
        return Fail(strError, "the patch file name is empty");
    line.strApply = value;
    return true;
}

bool ParseWindow(const std::string& value, CCommandLine& line, std::string& strError)
{
    // The smallest window is 1, which leaves 0 free to mean that no --window was given;
    // ParseCommandLine relies on that. Allowing 0 here would make "--window 0" pass unnoticed
    // without --find-shift or --align.
    return ParseBounded("--window", value, 1, kMaxShiftWindow, line.nWindow, strError);
}

bool ParseContext(const std::string& value, CCommandLine& line, std::string& strError)
{
    // Read into a local first, since ParseBounded writes its result even when it refuses the
    // value; line.nContext changes only on success. Unlike the window, 0 is a valid value here.
    std::uint64_t lines = 0;
    if (!ParseBounded("--context", value, 0, kMaxHexContext, lines, strError))
        return false;
    line.nContext = lines;
    return true;
}

bool ParseThreads(const std::string& value, CCommandLine& line, std::string& strError)
{
    // 0 is accepted and stands for one thread for each processor, as the help says. The range
    // check comes before the cast to unsigned, so that a huge number is refused and not cut down
    // to a small one.
    std::uint64_t threads = 0;
    if (!ParseBounded("--threads", value, 0, kMaxCompareThreads, threads, strError))
        return false;
    line.nThreads = static_cast<unsigned>(threads);
    return true;
}

// --replace-backup and --keep-backup answer the same question: the last one given counts.
template <bool bReplace> bool SetExistingBackup(const std::string&, CCommandLine& line, std::string&)
{
    // The field has three states: empty when neither option was given, true for replacing and
    // false for keeping. ParseCommandLine tests whether it holds a value to refuse either option
    // without a backup, so false must not be taken for "not given".
    line.replaceBackup = bReplace;
    return true;
}

// Has a function of its own because bAlign lies in line.values, while SetFlag takes a pointer to a
// member of CCommandLine itself.
bool SetAlign(const std::string&, CCommandLine& line, std::string&)
{
    line.values.bAlign = true;
    return true;
}

// A flag's parser: it takes no value and sets its field to bTo.
template <bool CCommandLine::*pFlag, bool bTo = true>
bool SetFlag(const std::string&, CCommandLine& line, std::string&)
{
    // The member is a template argument, so each flag gets its own function with the signature of
    // FParse, and kOptions can hold it like any other parser. --no-backup passes false for bTo, as
    // its field says that a backup is made.
    line.*pFlag = bTo;
    return true;
}

using FParse = bool (*)(const std::string& value, CCommandLine& line, std::string& strError);

// One row of kOptions. FindShort searches by cShort and FindLong by pszLong; both lead to the same
// row, so the two spellings of an option cannot behave differently.
struct COption
{
    char cShort; // 0: none
    // Without the two dashes, which ParseLong cuts off before it searches.
    const char* pszLong;
    bool bValue; // false: a flag, whose parser gets an empty value
    FParse pfnParse;
};

// The single list of what is accepted: a new option needs a row here, its text in HelpText and, if
// it conflicts with others, a check in ParseCommandLine. The searches take the first match, so
// names and letters have to be unique, while the order of the rows does not matter.
constexpr COption kOptions[] = {
    {'m', "mode", true, ParseMode},
    {'s', "stop", true, ParseStop},
    {0, "first-start", true, ParseFirstStart},
    {0, "second-start", true, ParseSecondStart},
    {'n', "bytes", true, ParseBytes},
    {'r', "radix", true, ParseRadix},
    {0, "oem", false, SetFlag<&CCommandLine::bOem>},
    {'f', "format", true, ParseFormat},
    {'o', "output", true, ParseOutput},
    {'q', "quiet", false, SetFlag<&CCommandLine::bQuiet>},
    {'h', "help", false, SetFlag<&CCommandLine::bHelp>},
    {0, "version", false, SetFlag<&CCommandLine::bVersion>},
    {0, "edit", true, ParseEdit},
    {0, "no-backup", false, SetFlag<&CCommandLine::bBackup, false>},
    {0, "yes", false, SetFlag<&CCommandLine::bYes>},
    {0, "replace-backup", false, SetExistingBackup<true>},
    {0, "keep-backup", false, SetExistingBackup<false>},
    {0, "stats", false, SetFlag<&CCommandLine::bStats>},
    {0, "find-shift", false, SetFlag<&CCommandLine::bFindShift>},
    {0, "align", false, SetAlign},
    {0, "window", true, ParseWindow},
    {0, "threads", true, ParseThreads},
    {0, "context", true, ParseContext},
    {0, "apply", true, ParseApply},
    {0, "reverse", false, SetFlag<&CCommandLine::bReverse>},
};

// Only the whole name matches, with regard to case: "--out" is not taken for --output. Returns
// nullptr when nothing fits, and otherwise a pointer into kOptions, which is there for the whole
// run.
const COption* FindLong(const std::string& name)
{
    for (const COption& option : kOptions)
        if (name == option.pszLong)
            return &option;
    return nullptr;
}

const COption* FindShort(char c)
{
    // 0 marks a row without a letter and is ruled out explicitly; otherwise a zero character in an
    // argument would find the first such row.
    for (const COption& option : kOptions)
        if (option.cShort != 0 && option.cShort == c)
            return &option;
    return nullptr;
}

// Applies option, with its value taken from inline or else from the next argument.
bool ApplyOption(const COption& option, const std::string& shown, std::optional<std::string> value,
                 const std::vector<std::string>& args, std::size_t& i, CCommandLine& line,
                 std::string& strError)
{
    if (!option.bValue)
    {
        // Only the long form can get here, as in "--quiet=yes": ParseShort takes the characters
        // after a flag for further flags and passes no value.
        if (value)
            return Fail(strError, "option '" + shown + "' takes no value");
        return option.pfnParse(std::string(), line, strError);
    }
    if (!value)
    {
        // i is the index of the option itself, so this is true when it is the last argument. The
        // test has to come before args[++i] reads the next one.
        if (i + 1 == args.size())
            return Fail(strError, "option '" + shown + "' requires a value");
        // i is the loop index of ParseCommandLine, passed down by reference; moving it on keeps
        // the value from being read again as an operand. The next argument is taken whatever it
        // looks like: "-o -q" names a file "-q", and a "--" in that place is a value too.
        value = args[++i];
    }
    return option.pfnParse(*value, line, strError);
}

// "--name" or "--name=value".
bool ParseLong(const std::vector<std::string>& args, std::size_t& i, CCommandLine& line,
               std::string& strError)
{
    const std::string& arg = args[i];
    const std::size_t equals = arg.find('=');
    // Without '=' equals is npos, and substr then takes the whole argument. Only the first '='
    // separates, so "--output=a=b" has the value "a=b".
    const std::string shown = arg.substr(0, equals);
    // The caller has made sure that the argument begins with two dashes, so substr(2) cannot
    // throw. For "--=x" the name is empty and matches no row.
    const COption* option = FindLong(shown.substr(2));
    if (!option)
        return Fail(strError, "unrecognized option '" + shown + "'");
    // No '=' leaves this nullopt, and ApplyOption then turns to the next argument. "--output="
    // gives an empty string instead, which counts as a value: nothing more is consumed, and the
    // parser decides about the empty text.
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
    // "-qo FILE" applies q, finds that o takes a value with nothing left behind it, and so uses
    // FILE. In "-qofile" the value is "file". The flags before a faulty letter have been applied
    // by the time it is found.
    for (std::size_t pos = 1; pos < arg.size(); ++pos)
    {
        // Messages name the one letter concerned and not the whole argument: "-qz" reports '-z'.
        const std::string shown = std::string("-") + arg[pos];
        const COption* option = FindShort(arg[pos]);
        if (!option)
            return Fail(strError, "unrecognized option '" + shown + "'");
        if (option->bValue)
        {
            // The rest of the argument is the value as it stands, so the loop ends here. An equals
            // sign gets no special treatment: "-o=x" names the file "=x".
            std::optional<std::string> value;
            if (pos + 1 < arg.size())
                value = arg.substr(pos + 1);
            return ApplyOption(*option, shown, value, args, i, line, strError);
        }
        if (!ApplyOption(*option, shown, std::nullopt, args, i, line, strError))
            return false;
    }
    return true;
}
// --apply PATCH FILE: one operand, and none of the options of a comparison.
bool CheckApply(const std::vector<std::string>& operands, CCommandLine& line, std::string& strError)
{
    // Here the single operand is the file the patch is applied to. The patch itself came as the
    // value of --apply and is not among the operands.
    if (operands.empty())
        return Fail(strError, "missing operand FILE after --apply PATCH");
    if (operands.size() > 1)
        return Fail(strError, "extra operand '" + operands[1] + "'");
    // The mode is compared with that of fresh values, as nothing records whether -m was given;
    // naming the default mode explicitly therefore passes.
    const COptionValues defaults;
    const COptionValues& v = line.values;
    if (line.edited || line.bFindShift || v.bAlign || v.bAdditional || v.eMode != defaults.eMode)
        return Fail(strError, "--apply cannot be used with the options of a comparison");
    // strSecond is left alone, for there is no second file in this form of the command.
    line.strFirst = operands[0];
    return true;
}
} // namespace

// Returns true with line filled in, or false with strError set to the first reason found. After
// false line may be half filled and is not to be used. For help, version and --apply fewer fields
// are set than for a comparison, so the caller has to look at those first.
bool ParseCommandLine(const std::vector<std::string>& args, CCommandLine& line, std::string& strError)
{
    std::vector<std::string> operands;
    bool bOptions = true;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // An empty argument and a single "-" are shorter than two characters and count as
        // operands. That test also has to come first, since arg[0] here and arg[1] below rely on
        // it.
        if (!bOptions || arg.size() < 2 || arg[0] != '-')
        {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            // From here on every argument is an operand, so that files whose names begin with a
            // dash can be given: "-- -a -b" compares "-a" with "-b". A second "--" is an operand
            // as well.
            bOptions = false;
            continue;
        }
        // Both take i by reference and may move it past a value, so this loop must not assume that
        // one turn uses up exactly one argument.
        const bool bOk =
            arg[1] == '-' ? ParseLong(args, i, line, strError) : ParseShort(args, i, line, strError);
        if (!bOk)
            return false;
    }
    // Comes before the operand checks, so that --help works without any files. An argument the
    // loop refused still wins, even when it comes after --help.
    if (line.bHelp || line.bVersion)
        return true;
    // Has to come before the checks on the number of operands, which ask for two files and would
    // refuse every --apply. The checks further down concern comparisons only.
    if (!line.strApply.empty())
        return CheckApply(operands, line, strError);
    if (line.bReverse)
        return Fail(strError, "--reverse needs --apply");
    // Two operands are required from here on, which is what lets the end of the function read
    // operands[0] and operands[1].
    if (operands.size() < 2)
        return Fail(strError, operands.empty() ? "missing operands FIRST SECOND" : "missing operand SECOND");
    if (operands.size() > 2)
        return Fail(strError, "extra operand '" + operands[2] + "'");
    // Of several conflicts only the first in the order of these checks is reported: --edit with
    // both -m count and --find-shift names the counting mode.
    if (line.edited && line.values.eMode == ECompareMode::Count)
        return Fail(strError, "--edit cannot be used with the counting mode");
    // The last -f decides, because ParseFormat clears bWorkbook again: "-f xlsx -f csv" needs no
    // file name.
    if (line.bWorkbook && line.strOutput.empty())
        return Fail(strError, "the xlsx format needs --output FILE");
    // The count is written to standard output; a report file would stay empty.
    if (line.values.eMode == ECompareMode::Count && !line.strOutput.empty())
        return Fail(strError, "-o has no effect in the counting mode");
    // The counting mode counts every discrepancy of the range, as the window's, which has no limit then.
    if (line.values.eMode == ECompareMode::Count && line.bStopGiven)
        return Fail(strError, "-s has no effect in the counting mode: it counts every discrepancy");
    if (line.bFindShift && line.values.eMode == ECompareMode::Count)
        return Fail(strError, "--find-shift cannot be used with the counting mode");
    if (line.bFindShift && line.edited)
        return Fail(strError, "--find-shift cannot be used with --edit");
    if (line.bFindShift && !line.strOutput.empty())
        return Fail(strError, "--find-shift writes no report: --output cannot be used with it");
    // Either option says what to do with an existing backup, which makes no sense without an edit
    // or together with --no-backup. The message names the one in force, the last given, by reading
    // the value after the test that there is one.
    if (line.replaceBackup && (!line.edited || !line.bBackup))
        return Fail(strError, std::string(*line.replaceBackup ? "--replace-backup" : "--keep-backup") +
                                  " needs --edit with a backup");
    if (line.values.bAlign && line.edited)
        return Fail(strError, "--align cannot be used with --edit");
    if (line.values.bAlign && line.bFindShift)
        return Fail(strError, "--align cannot be used with --find-shift");
    // Checked apart from the reasons below, because WhyNoPatch gets only line.values, and the
    // edited side is not part of them. The message says "-f patch" for the vcdiff and ips kinds as
    // well.
    if (line.patch && line.edited)
        return Fail(strError, "-f patch cannot be used with --edit");
    // WhyNoPatch is asked only when a patch format was chosen; without one the result is nullopt
    // and the check passes. A value in why is the reason itself and is handed on unchanged.
    if (const std::optional<std::string> why = line.patch ? WhyNoPatch(line.values, {}) : std::nullopt)
        return Fail(strError, *why);
    // bHex belongs to the last -f, so "-f hex --context 2 -f csv" is refused here even though hex
    // was named.
    if (line.nContext && !line.bHex)
        return Fail(strError, "--context needs -f hex");
    // 0 can only mean that no window was given, because ParseWindow accepts nothing below 1.
    if (line.nWindow != 0 && !line.bFindShift && !line.values.bAlign)
        return Fail(strError, "--window needs --find-shift or --align");
    // The names are stored only when every check has passed, the first operand as the first file.
    // Their order matters: --edit and the two start options refer to the files by it.
    line.strFirst = operands[0];
    line.strSecond = operands[1];
    return true;
}

// Returns a string literal, which lasts for the whole run and must not be freed or changed. The
// text is not made from kOptions or the limit constants: names, defaults and numbers such as
// 16777216 are typed out, so a change to the table, to kMaxShiftWindow or to another limit has to
// be repeated here by hand.
const char* HelpText()
{
    return "Usage: kiv-cli [OPTIONS] FIRST SECOND\n"
           "  or:  kiv-cli --apply PATCH FILE [-o OUT] [--reverse] [--yes] [--no-backup]\n"
           "Compare two files byte by byte and list every position where they differ, or apply a\n"
           "patch.\n"
           "\n"
           "  -m, --mode display|count   display (default) lists the discrepancies; count only counts them\n"
           "  -s, --stop first|max|N     stop after the first, after 1 000 000 (max, the default),\n"
           "                             or after N (1 to 1000000); not with -m count, which counts\n"
           "                             every discrepancy\n"
           "      --first-start forward:N|backward:N|address:HEX\n"
           "      --second-start forward:N|backward:N|address:HEX\n"
           "                             where each file starts: N bytes after its start, N bytes\n"
           "                             before its end, or at a hexadecimal address (default forward:0)\n"
           "  -n, --bytes N|end          compare at most N bytes (default: till the end of the file\n"
           "                             that ends first)\n"
           "  -r, --radix 2|8|10|16      radix of the codes (default 10)\n"
           "      --oem                  decode characters in the OEM code page\n"
           "  -f, --format text|csv|xml|script|patch|vcdiff|ips|xlsx|hex\n"
           "                             report format (default text); xlsx writes a spreadsheet\n"
           "                             workbook of at most 65530 discrepancies and needs -o; hex\n"
           "                             writes the bytes around the discrepancies (see below);\n"
           "                             script writes one line for every entry that\n"
           "                             is not equal, in order:\n"
           "                             \"! X Y N\" N discrepancies from address X of the first file\n"
           "                             and Y of the second; \"- X Y N\" N bytes of the first file from\n"
           "                             X that the second lacks, the second going on at Y; \"+ X Y N\"\n"
           "                             N bytes of the second file from Y that the first lacks, the\n"
           "                             first going on at X (X, Y upper-case hexadecimal without\n"
           "                             leading zeros, N decimal); equal stretches of equal length lie\n"
           "                             between the entries and after the last, unless the run stopped\n"
           "                             early (at the --stop limit or by Ctrl+C): then the last line is\n"
           "                             \"? X Y\", from address X of the first file and Y of the second\n"
           "                             nothing was compared; patch writes Kiv's patch of the whole\n"
           "                             files, vcdiff and ips patches of the VCDIFF and IPS formats\n"
           "                             (see below)\n"
           "      --context N            with -f hex, N lines before and after each line that holds\n"
           "                             a discrepancy (0 to 1000000, default 0)\n"
           "  -o, --output FILE          write the report to FILE (default: standard output)\n"
           "  -q, --quiet                write no report\n"
           "      --edit first|second    after comparing, write the other file's byte into this one at\n"
           "                             every discrepancy (first: the second file is the master); past\n"
           "                             1 000 000 of them, compare the rest again and repeat until none\n"
           "                             is left (with --stop: repair only those found)\n"
           "      --no-backup            with --edit, make no backup (default: FILE.kivbak beside it)\n"
           "      --yes                  with --edit, answer Yes to every question; without it kiv-cli\n"
           "                             asks on the terminal, and without a terminal it edits nothing;\n"
           "                             when the backup file exists already, --yes alone edits nothing:\n"
           "                             it may hold the only copy of the file before an earlier edit\n"
           "      --replace-backup       with --edit, replace an existing backup file with a backup of\n"
           "                             the file as it is now\n"
           "      --keep-backup          with --edit, keep an existing backup file as it is and make no\n"
           "                             new one\n"
           "      --stats                after the summary, print the runs of consecutive discrepancies,\n"
           "                             the longest run and the discrepancies in one bit, one a line:\n"
           "                             \"Runs of discrepancies: N\", \"Longest run: N bytes\",\n"
           "                             \"One-bit discrepancies: N\" (N in plain digits)\n"
           "      --find-shift           after comparing, look for where the files realign from the first\n"
           "                             discrepancy (bytes inserted into or removed from one of them);\n"
           "                             print a line that says where, then the options that compare\n"
           "                             from there; write no report\n"
           "      --align                follow insertions and removals: compare each file to its end\n"
           "                             (or for --bytes N each), pairing the bytes so that what one\n"
           "                             file inserted or removed is one gap; the report lists the\n"
           "                             discrepancies with both addresses and the gaps at their place,\n"
           "                             the limit and the count mode count discrepancies and gaps\n"
           "                             (the count mode each gap's bytes), --stats the discrepancies\n"
           "                             only; not with --edit or --find-shift\n"
           "      --window N             with --find-shift, search N bytes on; with --align, look for\n"
           "                             a realignment within N bytes of each difference (1 to\n"
           "                             16777216, default 1048576)\n"
           "      --threads N            read and scan, and with --align search, with N threads (0, the\n"
           "                             default: one for each processor, at most 64; 1 works in turn)\n"
           "      --apply PATCH          apply PATCH (Kiv's, VCDIFF or IPS) to FILE: write the result\n"
           "                             to OUT, or without -o into FILE (see below)\n"
           "      --reverse              with --apply, apply the patch backwards: it makes the source\n"
           "                             of the target\n"
           "  -h, --help                 show this help and exit\n"
           "      --version              show the version and exit\n"
           "\n"
           "Numbers are decimal (HEX hexadecimal) and may have leading zeros.\n"
           "Any of --first-start, --second-start and --bytes compares from the given positions and\n"
           "gives the report a second address column; the exit status then speaks of the compared\n"
           "ranges only. Without them, files of different sizes are compared over the length of the\n"
           "shorter one and count as different, as with cmp.\n"
           "-f hex writes, for every line of 16 bytes that holds a discrepancy (lines start at\n"
           "multiples of 16 in the first file; the second file's line holds the bytes compared with\n"
           "them), that line of each file: \"1 \" or \"2 \", the 16-digit hexadecimal address, then\n"
           "each byte as '*' (it differs from the other file's) or a blank and two hexadecimal digits,\n"
           "then two blanks and the bytes as characters (control codes as '.'). Groups of lines that\n"
           "do not touch are separated by a line \"--\". With --align the lines follow the gaps: a\n"
           "gap's bytes face only the address where the other file goes on.\n"
           "-f patch writes a text patch that makes the second file of the first, one line each:\n"
           "\"kiv-patch 1\"; \"source SIZE SHA256\" and \"target SIZE SHA256\" (the first and the second\n"
           "file: size in decimal, SHA-256 in lower-case hexadecimal); then the entries in address\n"
           "order: \"! X Y OLD NEW\" the bytes OLD at X of the source are NEW at Y of the target (equal\n"
           "lengths; a run longer than 1 MiB goes on on the next line), \"- X Y OLD\" OLD at X of the\n"
           "source is removed, the target going on at Y, \"+ X Y NEW\" NEW is inserted at Y of the\n"
           "target, the source going on at X (X, Y upper-case hexadecimal without leading zeros, bytes\n"
           "as upper-case hexadecimal pairs); equal bytes lie between the entries and after the last.\n"
           "Lines that begin with \"#\" (Kiv writes the file names there) and blank lines are comments.\n"
           "Files of different sizes end with a \"-\" or \"+\" entry of the longer file's tail; --align\n"
           "gives the gaps. The patch holds every discrepancy (past 1 000 000 the rest is compared\n"
           "again); it is refused with --stop, --first-start, --second-start, --bytes and --edit, and\n"
           "an interrupted comparison writes none (with -o, FILE is replaced only by a whole patch).\n"
           "-f vcdiff writes a VCDIFF patch (RFC 3284, the default code table, no secondary\n"
           "compression) of the same changes: windows of at most 8 MiB of the second file, copying\n"
           "from the first and adding what differs, each with its Adler-32 as xdelta3 gives it;\n"
           "\"xdelta3 -d -s FIRST PATCH OUT\" makes the second file of it.\n"
           "-f ips writes the IPS patch of the same changes: records of the second file's bytes at\n"
           "24-bit offsets (at most 65535 bytes each, run-length records for runs of equal bytes, none\n"
           "at 0x454F46), \"EOF\", and the size of a shorter second file; it is refused when the files\n"
           "differ from 16 MiB on, the second file is shorter but 16 MiB or longer, or the comparison\n"
           "has gaps.\n"
           "--apply recognises the kind of patch from its content. It checks every entry first: the\n"
           "OLD bytes of each \"!\" and \"-\" must be in FILE at X. If some are not, it lists them on\n"
           "standard error (address, line, expected and found bytes; the first 20 and a count) and\n"
           "writes nothing; if none is but FILE is the target already, it says that the patch is\n"
           "already applied and writes nothing. Otherwise, with -o, the result goes to OUT through a\n"
           "temporary file renamed over it (a link: over the file it names), with FILE's permissions;\n"
           "FILE is not changed, and OUT may be neither FILE nor PATCH nor anything but a regular file\n"
           "(a device, a pipe). Without -o, FILE is changed as --edit changes it: the same\n"
           "questions, --yes, --no-backup, --replace-backup and --keep-backup, the backup\n"
           "FILE.kivbak; a patch that changes bytes where they are (no gap, the same size) is written\n"
           "into FILE, every byte put on the disk and read back; any other is written to a new file\n"
           "beside FILE with its permissions, put on the disk and renamed over it (refused for a FILE\n"
           "with other names or a symbolic link: give -o). When FILE's SHA-256 is the\n"
           "source's, the result's must be the target's; when it is not, a note says so and the\n"
           "result's SHA-256 is not claimed. A VCDIFF patch (also one of \"xdelta3 -e -S none\") is\n"
           "decoded whole first: each window's\n"
           "Adler-32, when given, must be that of what it makes, and its source must lie inside FILE;\n"
           "secondary compression and application-defined code tables are refused. An IPS\n"
           "patch has neither OLD bytes nor hashes: each record must start inside the file as the\n"
           "records before it leave it, and it is already applied when the file holds every record's\n"
           "bytes. --reverse takes a Kiv patch only. A malformed, truncated or contradictory patch is\n"
           "refused with the line or the offset at fault.\n"
           "The summary goes to standard error, in the count mode to standard output.\n"
           "Exit status: 0 no discrepancies, 1 discrepancies found or sizes different, 2 trouble,\n"
           "130 interrupted; with --edit 0 when every discrepancy was repaired, 1 when --stop left\n"
           "some uncompared, 2 otherwise; with --find-shift 0 when the files realign or do not differ,\n"
           "1 when they do not realign within the window; with --align 0 when the ranges are\n"
           "identical, 1 when they are not; with --apply 0 when the result was written or the patch is\n"
           "already applied, 1 when entries do not match, 2 for a bad patch or trouble.\n"
           "Ctrl+C ends the comparison (or the writing of the report) and reports what was found, with\n"
           "a note on standard error of what was not done; nothing is edited then. During the writes\n"
           "of --edit it stops them once what was written is on the disk, and says how much was. A\n"
           "second Ctrl+C ends at once.\n";
}
