#pragma once

#include "document/CompareModes.h"

#include <string>

// What the two option pages hold at the moment of a Compare: the lists' choices and the field texts
// exactly as shown, group spaces included.
struct COptionValues
{
    // General page
    ECompareMode eMode = ECompareMode::Display;           // "Comparison mode"
    EInterruption eInterruption = EInterruption::Maximum; // "Interrupt comparison"
    std::string strInterruptionCount;
    bool bAdditional = false; // "Enable additional options"
    bool bAlign = false;      // "Follow insertions and removals"

    // Additional page
    EStart eFirstStart = EStart::Forward;
    std::string strFirstStart;
    EStart eSecondStart = EStart::Forward;
    std::string strSecondStart;
    EByteCount eByteCount = EByteCount::Given;
    std::string strByteCount;
};
