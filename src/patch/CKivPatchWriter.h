#pragma once

#include "patch/CPatchWriterBase.h"

#include <cstdint>
#include <string>
#include <string_view>

class CReadFile;
class CReportFile;

// Writes a Kiv patch to a report file, entry by entry in address order: "kiv-patch 1", the "source" and
// "target" lines, comments with the files' names, then the entries. Changed bytes given one at a time
// that follow on in both files make one "!" line, cut after kMaxRunBytes so that memory stays small
// (the next line goes on where it ended); removed and inserted bytes are read from their file and
// streamed.
class CKivPatchWriter : public CPatchWriterBase
{
public:
    static constexpr std::uint64_t kMaxRunBytes = 1 << 20;

    explicit CKivPatchWriter(CReportFile& file) : m_file(file) {}

    bool NeedsHashes() const override { return true; }
    bool Begin(const CPatchFile& source, const CPatchFile& target, std::string_view firstName,
               std::string_view secondName) override;
    bool Change(std::uint64_t x, std::uint64_t y, std::uint8_t oldByte, std::uint8_t newByte) override;
    bool Gap(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t length,
             const CReadFile& file) override;
    // Writes the pending "!" line and flushes.
    bool End() override;
    // Puts the files' SHA-256 in place of those given to Begin, in the patch written whole and from its
    // start to fd (a file, not a pipe), once End has flushed it; so the hashes can be computed while the
    // entries are written. False with Error() when a write failed.
    bool PutHashes(int fd, const std::string& source, const std::string& target);

private:
    bool FlushRun();

    CReportFile& m_file;
    // Where Begin wrote the hashes, from the patch's start.
    std::uint64_t m_nSourceHashAt = 0;
    std::uint64_t m_nTargetHashAt = 0;
    // The pending run of changed bytes.
    std::uint64_t m_nRunSource = 0;
    std::uint64_t m_nRunTarget = 0;
    std::string m_strRunOld;
    std::string m_strRunNew;
};

// Appends bytes as upper-case hexadecimal pairs.
void AppendHexBytes(std::string& out, std::string_view bytes);
