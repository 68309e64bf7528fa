#pragma once

#include "compare/COptionValues.h"

#include <string>

// What the pages hold with the additional options on: the start lists and fields of both files and the
// byte-count list and field; everything else at its default (display mode, the maximum limit).
inline COptionValues AdditionalValues(int nFirstMode, const std::string& first, int nSecondMode,
                                      const std::string& second, int nCountMode = 1,
                                      const std::string& count = "")
{
    COptionValues values;
    values.bAdditional = true;
    values.nFirstStartSelection = nFirstMode;
    values.strFirstStart = first;
    values.nSecondStartSelection = nSecondMode;
    values.strSecondStart = second;
    values.nCountSelection = nCountMode;
    values.strByteCount = count;
    return values;
}
