// kiv-cli's option values: any arguments parse without undefined behaviour into values that the pages
// could hold, and resolving them against any two file sizes keeps every start inside its file.

#include "FuzzCheck.h"
#include "cli/CCommandLine.h"
#include "document/ResolveOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool IsDigitText(const std::string& text, bool bHex)
{
    for (unsigned char ch : text)
        if (!(ch >= '0' && ch <= '9') && !(bHex && ch >= 'A' && ch <= 'F'))
            return false;
    return true;
}

std::uint64_t ReadSize(const std::uint8_t* data)
{
    std::uint64_t size = 0;
    std::memcpy(&size, data, sizeof size);
    return size;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two file sizes, then the arguments separated by NUL bytes.
    if (size < 16)
        return 0;
    const std::uint64_t firstSize = ReadSize(data);
    const std::uint64_t secondSize = ReadSize(data + 8);
    std::vector<std::string> args;
    std::string arg;
    for (std::size_t i = 16; i < size; ++i)
    {
        if (data[i] == 0)
        {
            args.push_back(arg);
            arg.clear();
        }
        else
            arg += static_cast<char>(data[i]);
    }
    args.push_back(arg);

    CCommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error))
    {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(line.nRadix == 2 || line.nRadix == 8 || line.nRadix == 10 || line.nRadix == 16);
    const COptionValues& v = line.values;
    // kiv-cli neither edits nor takes a choice that no list offers.
    FUZZ_CHECK(v.eMode == ECompareMode::Display || v.eMode == ECompareMode::Count);
    FUZZ_CHECK(v.eInterruption >= EInterruption::FirstDiscrepancy &&
               v.eInterruption <= EInterruption::GivenNumber);
    FUZZ_CHECK(v.eFirstStart >= EStart::Forward && v.eFirstStart <= EStart::Address);
    FUZZ_CHECK(v.eSecondStart >= EStart::Forward && v.eSecondStart <= EStart::Address);
    FUZZ_CHECK(IsDigitText(v.strInterruptionCount, false) && IsDigitText(v.strByteCount, false));
    FUZZ_CHECK(IsDigitText(v.strFirstStart, v.eFirstStart == EStart::Address));
    FUZZ_CHECK(IsDigitText(v.strSecondStart, v.eSecondStart == EStart::Address));
    if (line.bHelp || line.bVersion)
        return 0;

    const CResolution resolution = ResolveOptions(v, firstSize, secondSize, CResolvedSettings());
    if (resolution.problem)
        return 0;
    const CResolvedSettings& s = resolution.settings;
    if (v.eMode != ECompareMode::Count)
        FUZZ_CHECK(s.m_nMaxDiscrepancies >= 1 && s.m_nMaxDiscrepancies <= 1000000);
    if (s.m_bAdditional)
        FUZZ_CHECK(s.m_nFirstStart < firstSize && s.m_nSecondStart < secondSize);
    return 0;
}
