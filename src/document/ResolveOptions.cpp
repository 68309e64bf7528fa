/*
 * Turns the option pages' values into comparison settings, layered over those of the previous run
 * so that a field not reached keeps its old value. ResolveOptions settles the mode and the
 * discrepancy limit first, then the two starts and the byte count. An unusable limit is replaced
 * and flagged, while a bad start or a missing byte count ends the work with a message.
 */
#include "document/ResolveOptions.h"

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

// The count field is read only for GivenNumber; a choice other than that or Maximum stops at one
// discrepancy.
std::uint64_t ResolveLimit(const COptionValues& values, bool& bResetCountField)
{
    if (values.eInterruption == EInterruption::Maximum)
        return kMaxDiscrepancies;
    if (values.eInterruption != EInterruption::GivenNumber)
        return 1;
    std::uint64_t limit = ParseNumber(ReadDigits(values.strInterruptionCount), 10);
    // An empty field parses to 0, so it also gets the maximum and has its text reset.
    if (limit == 0 || limit > kMaxDiscrepancies)
    {
        bResetCountField = true;
        return kMaxDiscrepancies;
    }
    return limit;
}

// The messages of one file's start field.
struct CStartMessages
{
    EMessage eSetShift, eSetAddress, eShiftTooBig, eAddressTooBig;
};
constexpr CStartMessages kFirstStartMessages = {EMessage::SetFirstShift, EMessage::SetFirstAddress,
                                                EMessage::FirstShiftTooBig, EMessage::FirstAddressTooBig};
constexpr CStartMessages kSecondStartMessages = {EMessage::SetSecondShift, EMessage::SetSecondAddress,
                                                 EMessage::SecondShiftTooBig, EMessage::SecondAddressTooBig};

// One file's start: its mode, its value, and the size test. Returns the first problem.
std::optional<EMessage> ResolveStart(EStart eSelection, const std::string& fieldText, std::uint64_t nSize,
                                     const CStartMessages& messages, EStart& nStartMode,
                                     std::uint64_t& nStart)
{
    // Written before the checks, so after a failure the new mode can stand beside the previous
    // start.
    nStartMode = eSelection;
    const bool bAddress = eSelection == EStart::Address;
    const std::string digits = ReadDigits(fieldText);
    if (digits.empty())
        return bAddress ? messages.eSetAddress : messages.eSetShift;
    // The text "1 00" is 256 as an address but 100 as a shift.
    nStart = ParseNumber(digits, bAddress ? 16 : 10);
    // A start equal to the size is refused because no byte lies there; an empty file therefore
    // refuses even 0.
    if (nStart >= nSize)
        return bAddress ? messages.eAddressTooBig : messages.eShiftTooBig;
    return std::nullopt;
}
} // namespace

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
    s = previous;
    s.m_nCompareMode = values.eMode;
    // Editing modes switch alignment off even when it is ticked.
    s.m_bAlign = values.bAlign && !IsEditing(values.eMode);
    // Count mode leaves the previous run's limit in place.
    if (s.m_nCompareMode != ECompareMode::Count)
        s.m_nMaxDiscrepancies = ResolveLimit(values, result.bResetCountField);
    s.m_bAdditional = values.bAdditional;
    // The start and byte count fields are not checked here, so bad text in them cannot block the
    // run.
    if (!s.m_bAdditional)
        return result;
    result.problem = ResolveStart(values.eFirstStart, values.strFirstStart, nFirstSize, kFirstStartMessages,
                                  s.m_nFirstStartMode, s.m_nFirstStart);
    if (!result.problem)
        result.problem = ResolveStart(values.eSecondStart, values.strSecondStart, nSecondSize,
                                      kSecondStartMessages, s.m_nSecondStartMode, s.m_nSecondStart);
    if (result.problem)
        return result;
    s.m_nCountMode = values.eByteCount;
    const std::string digits = ReadDigits(values.strByteCount);
    // Other count modes ignore the field and keep the previous number.
    if (s.m_nCountMode == EByteCount::Given && digits.empty())
        result.problem = EMessage::SetByteCount;
    else if (s.m_nCountMode == EByteCount::Given)
        s.m_nByteCount = ParseNumber(digits, 10);
    return result;
}
