#pragma once

#include "reports/WriteRecords.h"

#include <cstdint>
#include <string>

class CComparisonState;

// The hex report (CHexReport) of the whole store of state, 16 bytes a line with nContext lines around
// each line that holds a discrepancy, written to path or to a descriptor the caller keeps open (name
// stands for it in messages), through WriteRecords. It fails as SaveReport does ("Cannot write the
// file %s"), and with "Cannot read the file %s" when a compared file cannot be read.
CWriteResult SaveHexReport(CComparisonState& state, std::uint64_t nContext, const std::string& path);
CWriteResult SaveHexReportTo(CComparisonState& state, std::uint64_t nContext, int fd,
                             const std::string& name);
