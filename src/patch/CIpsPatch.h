#pragma once

#include "patch/CPatchChecker.h"
#include "patch/IPatchSink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPatchInput;

// One record of an IPS patch: length bytes at offset of the file, either bytes of the patch (in its
// pool) or one value repeated.
struct CIpsRecord
{
    std::uint64_t nOffset = 0;
    std::uint64_t nLength = 0;
    bool bRun = false;
    char cValue = 0;            // a run's byte
    std::uint64_t nDataAt = 0;  // a record of bytes: where they start in the pool
    std::uint64_t nPatchAt = 0; // the record's offset in the patch file
};

// An IPS patch as read: its records in the order of the file (which need not be that of the offsets,
// and may overlap: a later record writes over an earlier one), the bytes of its records, and the size a
// shorter target is cut to. IPS gives neither the source's bytes nor a hash: checking a file means that
// each record starts inside the file as the records before it left it, and a file that holds every
// record's bytes already (and has the size given) is patched already.
class CIpsPatch
{
public:
    // Reads the patch from in: "PATCH", the records, "EOF" and at most the 3 bytes of a size. An error
    // names the offset in the patch file of what is wrong.
    std::optional<CPatchError> Read(CPatchInput& in);

    CPatchCheck Check(std::string_view file) const;
    // The patched file made of file.
    std::string Apply(std::string file) const;
    // Where the records write: each one's offset and length, in the order of the file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Ranges() const;

private:
    std::vector<CIpsRecord> m_records;
    std::string m_strData;
    std::optional<std::uint64_t> m_nCutTo;
};
