#pragma once

#include <string>

// What the two option pages hold at the moment of a Compare: list selections (-1 for none) and the
// field texts exactly as shown, group spaces included.
struct COptionValues
{
    // General page
    int nModeSelection = 0;         // "Comparison mode": 0 display, 1 count, 2 edit first, 3 edit second
    int nInterruptionSelection = 1; // 0 first discrepancy, 1 maximum, 2 given number
    std::string strInterruptionCount;
    bool bAdditional = false; // "Enable additional options"

    // Additional page
    int nFirstStartSelection = 0; // 0 shift forward, 1 shift backward from end, 2 hexadecimal address
    std::string strFirstStart;
    int nSecondStartSelection = 0;
    std::string strSecondStart;
    int nCountSelection = 0; // 0 given number, 1 till the end of the file that ends first
    std::string strByteCount;
};
