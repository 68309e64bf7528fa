#pragma once

#include "compare/CDiscrepancy.h"
#include "compare/ESide.h"

#include <cstdint>

// The first row of the store whose address on side equals address, or -1. The store is in ascending
// address order on both sides (also after editing removed records), so this is a binary search.
int FindRowByAddress(const CDiscrepancyArray& store, ESide side, std::uint64_t address);
