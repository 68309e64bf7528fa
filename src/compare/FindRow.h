#pragma once

#include "compare/CDiscrepancy.h"
#include "compare/ESide.h"

#include <cstdint>

// The store is in ascending address order on both sides (also after editing removed records), so these
// are binary searches.

// The first row of the store whose address on side equals address, else the row of a gap whose bytes on
// side hold it, or -1.
int FindRowByAddress(const CDiscrepancyArray& store, ESide side, std::uint64_t address);

// The first row of the store whose address on side is address or above, or -1.
int FindRowAtOrAfter(const CDiscrepancyArray& store, ESide side, std::uint64_t address);
