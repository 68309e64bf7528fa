#pragma once

#include "document/CMessage.h"
#include "document/COptionValues.h"
#include "document/CResolvedSettings.h"

#include <cstdint>
#include <optional>
#include <string>

// The outcome of turning the pages' values into settings. On failure problem names the message to show;
// the settings then hold what was written before the failing check.
struct CResolution
{
    std::optional<EMessage> problem;
    bool bResetCountField = false; // the interruption count field must now show "1 000 000"
    CResolvedSettings settings;
};

// Resolves the option values against the two file sizes, starting from the settings of the last run.
// Checks run in order and stop at the first failure.
CResolution ResolveOptions(const COptionValues& values, std::uint64_t nFirstSize, std::uint64_t nSecondSize,
                           const CResolvedSettings& previous);

// A digit field's text with every space removed.
std::string ReadDigits(const std::string& fieldText);
