/*
 * Turns selections and field texts into checked settings. Starting from the previous settings, it
 * resolves the mode, the limit, both starts and the byte count in that order, and the first
 * message skips the steps after it. An empty message is what counts as success, so after a failure
 * the settings are a mix of new and previous values.
 */
#include "compare/ResolveOptions.h"

#include "compare/CDiscrepancy.h"

#include <charconv>
#include <limits>

namespace
{
// The leading digits of text in base; none gives 0, too many digits give the largest value, which fails
// every size test.
std::uint64_t ParseNumber(const std::string& text, int base)
{
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return std::numeric_limits<std::uint64_t>::max();
    return error == std::errc() ? value : 0;
}

// Selection 1 gives the maximum, and any selection other than 1 and 2 gives a limit of 1. Under
// selection 2, a count of 0 or above the maximum is replaced by the maximum, and bResetCountField
// reports the replacement.
std::uint64_t ResolveLimit(const COptionValues& values, bool& bResetCountField)
{
    if (values.nInterruptionSelection == 1)
        return kMaxDiscrepancies;
    if (values.nInterruptionSelection != 2)
        return 1;
    std::uint64_t limit = ParseNumber(ReadDigits(values.strInterruptionCount), 10);
    if (limit == 0 || limit > kMaxDiscrepancies)
    {
        bResetCountField = true;
        return kMaxDiscrepancies;
    }
    return limit;
}

// One file's start: its mode, its value, and the size test. Returns the message of the first problem.
std::string ResolveStart(int nSelection, const std::string& fieldText, std::uint64_t nSize, const char* which,
                         int& nStartMode, std::uint64_t& nStart)
{
    nStartMode = nSelection;
    const bool bAddress = nSelection == 2;
    const std::string digits = ReadDigits(fieldText);
    // An empty field is caught here because ParseNumber would turn it into 0, a valid start.
    if (digits.empty())
        return std::string(bAddress ? "Set address for " : "Set shift for ") + which + " file comparison";
    // An address is read as hexadecimal and a shift as decimal, so the text 10 means 16 or 10.
    nStart = ParseNumber(digits, bAddress ? 16 : 10);
    // The start must lie below the size, so an empty file refuses even 0.
    if (nStart >= nSize)
        return std::string(bAddress ? "Address for " : "Shift for ") + which + " file comparison is too big";
    return std::string();
}
} // namespace

// Drops only spaces, so 1 000 000 reads as 1000000; any other character stays and ends the number
// in ParseNumber.
std::string ReadDigits(const std::string& fieldText)
{
    std::string digits;
    for (char c : fieldText)
        if (c != ' ')
            digits += c;
    return digits;
}

CResolution ResolveOptions(const COptionValues& values, std::uint64_t nFirstSize, std::uint64_t nSecondSize,
                           const CResolvedSettings& previous)
{
    CResolution result;
    CResolvedSettings& s = result.settings;
    // What the steps below pass over keeps its previous value, such as the limit in mode 1.
    s = previous;
    s.m_nCompareMode = values.nModeSelection;
    if (s.m_nCompareMode != 1)
        s.m_nMaxDiscrepancies = ResolveLimit(values, result.bResetCountField);
    s.m_bAdditional = values.bAdditional;
    if (s.m_bAdditional)
    {
        result.strMessage = ResolveStart(values.nFirstStartSelection, values.strFirstStart, nFirstSize,
                                         "first", s.m_nFirstStartMode, s.m_nFirstStart);
        if (result.strMessage.empty())
            result.strMessage = ResolveStart(values.nSecondStartSelection, values.strSecondStart, nSecondSize,
                                             "second", s.m_nSecondStartMode, s.m_nSecondStart);
        if (result.strMessage.empty())
        {
            s.m_nCountMode = values.nCountSelection;
            const std::string digits = ReadDigits(values.strByteCount);
            if (s.m_nCountMode == 0 && digits.empty())
                result.strMessage = "Set a number of bytes for comparison";
            else if (s.m_nCountMode == 0)
                s.m_nByteCount = ParseNumber(digits, 10);
        }
    }
    result.bOk = result.strMessage.empty();
    return result;
}
