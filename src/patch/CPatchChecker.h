#pragma once

#include "patch/CBackgroundSha256.h"
#include "patch/CForwardReader.h"
#include "patch/CRecordedWrites.h"
#include "patch/IPatchSink.h"
#include "patch/Sha256.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CReadFile;

// An entry whose OLD bytes are not in the file: where, what the patch expects and what the file holds
// there (each at most kShownBytes bytes, in upper-case hexadecimal), and the patch's line.
struct CPatchConflict
{
    static constexpr std::size_t kShownBytes = 16;

    std::uint64_t nAddress = 0;
    std::string strExpected;
    std::string strFound;
    std::uint64_t nLine = 0;
};

// What checking a patch against a file found.
struct CPatchCheck
{
    static constexpr std::size_t kListedConflicts = 20;

    CPatchFile source; // as the patch gives them
    CPatchFile target;
    std::string strFileSha256; // the file's
    // For a patch written in place: the SHA-256 the file will have, its bytes with each entry's NEW.
    std::string strResultSha256;
    std::uint64_t nFileSize = 0;
    std::uint64_t nEntries = 0;
    std::uint64_t nChangedBytes = 0; // the longer of OLD and NEW of each entry
    std::uint64_t nConflicts = 0;
    std::vector<CPatchConflict> conflicts; // the first kListedConflicts
    // Every entry's NEW is in the file at its target address and the file is as long as the target.
    bool bNewBytesThere = true;
    // The patch gives the SHA-256 of its source and target (an IPS patch gives none, nor OLD bytes).
    bool bHashes = true;
    // The patch changes bytes only where they are: no gap, no change of size; it can be written into the
    // file in place.
    bool bInPlace = true;

    bool SourceHashMatches() const { return bHashes && strFileSha256 == source.strSha256; }
    // The file is the patch's target already, and not its source: nothing to write.
    bool AlreadyApplied() const
    {
        if (!bHashes)
            return nEntries != 0 && nConflicts == 0 && bNewBytesThere;
        if (strFileSha256 == target.strSha256 && strFileSha256 != source.strSha256)
            return true;
        return nConflicts != 0 && bNewBytesThere;
    }
};

// The sink that checks each entry against the file as the patch is read: OLD at X, and NEW at Y (whether
// the patch is applied already), with the file's SHA-256 on the way and, while the patch can be written
// in place, the SHA-256 of the result, each on a thread beside the reading; the file is read once for
// both hashes. While the patch can be written in place, its writes are kept as well (CRecordedWrites),
// as long as they fit. Reading the file fails the sink.
class CPatchChecker : public IPatchSink
{
public:
    // nKeptWrites bounds the writes kept (CRecordedWrites).
    explicit CPatchChecker(const CReadFile& file, std::size_t nKeptWrites = CRecordedWrites::kMaxBytes);

    bool Files(const CPatchFile& source, const CPatchFile& target) override;
    bool Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t line) override;
    bool Old(std::string_view piece) override;
    bool New(std::string_view piece) override;
    bool End(std::uint64_t oldLength, std::uint64_t newLength) override;
    bool Finish() override;

    const CPatchCheck& Check() const { return m_check; }
    // The file could not be read.
    bool ReadFailed() const { return m_bReadFailed; }
    // The writes of a patch that can be written in place, when they fitted; nothing otherwise.
    std::optional<CRecordedWrites> TakeWrites() { return std::move(m_writes); }

private:
    // Hashes the file's bytes from where the result's hash has come to offset.
    bool HashResultTo(std::uint64_t offset);

    CBackgroundSha256 m_hash;
    std::optional<CBackgroundSha256> m_result; // while the patch can be written in place
    std::uint64_t m_nResultAt = 0;             // the bytes of the result hashed
    std::size_t m_nKeptWrites;
    std::optional<CRecordedWrites> m_writes; // while the patch can be written in place
    CForwardReader m_source;                 // at X: hashes the file, and the result between entries
    CForwardReader m_target;                 // at Y
    CPatchCheck m_check;
    bool m_bReadFailed = false;
    // The entry being read.
    CPatchConflict m_entry;
    std::uint64_t m_nTargetAt = 0;
    std::uint64_t m_nOldSeen = 0;
    std::uint64_t m_nNewSeen = 0;
    bool m_bOldMatches = true;
    std::string m_strExpected;
    std::string m_strFound;
};
