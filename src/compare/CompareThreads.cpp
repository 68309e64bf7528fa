/*
 * Turns a thread setting into a count from 1 to kMaxCompareThreads.
 */
#include "compare/CompareThreads.h"

#include <algorithm>
#include <thread>

unsigned CompareThreads(unsigned nSetting)
{
    if (nSetting != 0)
        return std::min(nSetting, kMaxCompareThreads);
    // hardware_concurrency may return 0 when unknown, which becomes 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxCompareThreads);
}
