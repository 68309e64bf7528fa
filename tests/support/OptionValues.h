#pragma once

#include "document/COptionValues.h"

#include <string>

// What the pages hold with the additional options on: the start lists and fields of both files and the
// byte-count list and field; everything else at its default (display mode, the maximum limit).
inline COptionValues AdditionalValues(EStart eFirst, const std::string& first, EStart eSecond,
                                      const std::string& second, EByteCount eByteCount = EByteCount::ToEnd,
                                      const std::string& count = "")
{
    COptionValues values;
    values.bAdditional = true;
    values.eFirstStart = eFirst;
    values.strFirstStart = first;
    values.eSecondStart = eSecond;
    values.strSecondStart = second;
    values.eByteCount = eByteCount;
    values.strByteCount = count;
    return values;
}
