#pragma once

#include "patch/CPatchWriterBase.h"

#include <cstdint>
#include <string>

class CReportFile;

// Writes an IPS patch to a report file: "PATCH", records of the target's bytes at 24-bit offsets (at most
// 65,535 bytes each; a run of nine or more equal bytes as a run-length record), "EOF", and for a target
// shorter than the source the truncation extension (its size in 3 bytes). A record never starts at
// 0x454F46, which reads as "EOF": it starts a byte earlier, with the target's byte there (read from the
// target). What IPS cannot hold fails with the reason: an address at or past 16 MiB, a target size there
// when it must be given, and gaps other than the tail of the longer file.
class CIpsPatchWriter : public CPatchWriterBase
{
public:
    CIpsPatchWriter(CReportFile& file, const CReadFile& target) : m_file(file), m_target(target) {}

    bool NeedsHashes() const override { return false; }
    bool Begin(const CPatchFile& source, const CPatchFile& target, std::string_view firstName,
               std::string_view secondName) override;
    bool Change(std::uint64_t x, std::uint64_t y, std::uint8_t oldByte, std::uint8_t newByte) override;
    bool Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
             const CReadFile& file) override;
    bool End() override;

private:
    bool Add(std::uint64_t offset, std::string_view bytes);
    bool FlushRun();
    bool Records(std::uint64_t offset, std::string_view bytes);
    bool Record(std::uint64_t offset, std::string_view bytes);
    bool RunRecord(std::uint64_t offset, std::uint64_t length, char value);
    void Put(std::uint64_t offset, std::uint64_t size);

    CReportFile& m_file;
    const CReadFile& m_target;
    CPatchFile m_source;
    CPatchFile m_targetFile;
    std::uint64_t m_nRunStart = 0; // the pending run of the target's bytes
    std::string m_strRun;
};
