/*
 * Checks a patch against a file while the patch is read, without writing anything. Files comes
 * first and judges by the sizes; each entry then passes through Begin, its Old and New pieces and
 * End, and Finish reads what is left and takes the digests. Once Files has set them, bInPlace and
 * bNewBytesThere can only turn false, and the result's hash and the kept writes last no longer
 * than bInPlace. A mismatch is recorded and the reading goes on, while a failed read returns
 * false.
 */
#include "patch/CPatchChecker.h"

#include "patch/CKivPatchWriter.h"
#include "platform/CReadFile.h"

#include <algorithm>

CPatchChecker::CPatchChecker(const CReadFile& file, std::size_t nKeptWrites)
    : m_nKeptWrites(nKeptWrites), m_source(file, file.Size(), &m_hash), m_target(file, file.Size())
{
    m_check.nFileSize = file.Size();
}

bool CPatchChecker::Files(const CPatchFile& source, const CPatchFile& target)
{
    m_check.source = source;
    m_check.target = target;
    m_check.bNewBytesThere = target.nSize == m_check.nFileSize;
    m_check.bInPlace = source.nSize == target.nSize && source.nSize == m_check.nFileSize;
    if (m_check.bInPlace)
    {
        m_result.emplace();
        m_writes.emplace(m_nKeptWrites);
    }
    return true;
}

bool CPatchChecker::Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t line)
{
    // One entry that is not a Change at an equal address settles this for good: later entries
    // cannot bring back a result hash that has missed bytes.
    m_check.bInPlace = m_check.bInPlace && kind == EPatchEntry::Change && x == y;
    if (!m_check.bInPlace)
    {
        m_result.reset();
        m_writes.reset();
    }
    // The file's bytes before the entry, through the reader at X before it reads the entry's OLD.
    if (m_result && !HashResultTo(x))
        return false;
    m_entry = {x, std::string(), std::string(), line};
    m_nTargetAt = y;
    m_nOldSeen = 0;
    m_nNewSeen = 0;
    m_bOldMatches = true;
    m_strExpected.clear();
    m_strFound.clear();
    return true;
}

bool CPatchChecker::Old(std::string_view piece)
{
    const std::uint64_t at = m_entry.nAddress + m_nOldSeen;
    // Pieces add up to at most 16 bytes: after a piece of 10, one of 12 gives only its first 6.
    if (m_strExpected.size() < CPatchConflict::kShownBytes)
        m_strExpected += piece.substr(0, CPatchConflict::kShownBytes - m_strExpected.size());
    std::uint64_t compared = 0;
    const bool bRead =
        m_source.Visit(at, piece.size(),
                       [&](std::string_view there)
                       {
                           if (m_strFound.size() < CPatchConflict::kShownBytes)
                               m_strFound += there.substr(0, CPatchConflict::kShownBytes - m_strFound.size());
                           // The reader may hand over the range in parts, so compared says where
                           // in piece each part belongs: parts of 5 and 3 bytes are held against
                           // piece at 0 and at 5.
                           if (there != piece.substr(static_cast<std::size_t>(compared), there.size()))
                               m_bOldMatches = false;
                           compared += there.size();
                       });
    // Past the file's end, nothing is there.
    if (compared < piece.size())
        m_bOldMatches = false;
    m_nOldSeen += piece.size();
    m_bReadFailed = m_bReadFailed || !bRead;
    return bRead;
}

bool CPatchChecker::HashResultTo(std::uint64_t offset)
{
    // The difference is unsigned, so offset must not lie before m_nResultAt.
    const bool bRead =
        m_source.Visit(m_nResultAt, offset - m_nResultAt,
                       [&](std::string_view there) { m_result->Update(there.data(), there.size()); });
    m_nResultAt = offset;
    m_bReadFailed = m_bReadFailed || !bRead;
    return bRead;
}

bool CPatchChecker::New(std::string_view piece)
{
    const std::uint64_t at = m_nTargetAt + m_nNewSeen;
    m_nNewSeen += piece.size();
    // In place, the result holds the file's bytes up to the entry, then its NEW.
    if (m_result)
    {
        m_result->Update(piece.data(), piece.size());
        m_nResultAt = at + piece.size();
    }
    // A refused write drops all those kept before it, so TakeWrites hands over the complete set or
    // nothing.
    if (m_writes && !m_writes->Add(at, piece))
        m_writes.reset();
    if (!m_check.bNewBytesThere)
        return true;
    std::uint64_t compared = 0;
    const bool bRead =
        m_target.Visit(at, piece.size(),
                       [&](std::string_view there)
                       {
                           if (there != piece.substr(static_cast<std::size_t>(compared), there.size()))
                               m_check.bNewBytesThere = false;
                           compared += there.size();
                       });
    if (compared < piece.size())
        m_check.bNewBytesThere = false;
    m_bReadFailed = m_bReadFailed || !bRead;
    return bRead;
}

bool CPatchChecker::End(std::uint64_t oldLength, std::uint64_t newLength)
{
    ++m_check.nEntries;
    m_check.nChangedBytes += std::max(oldLength, newLength);
    if (m_bOldMatches)
        return true;
    // The count goes on past the list: conflicts numbered 0 to 19 are listed, later ones only
    // counted.
    if (m_check.nConflicts++ < CPatchCheck::kListedConflicts)
    {
        AppendHexBytes(m_entry.strExpected, m_strExpected);
        AppendHexBytes(m_entry.strFound, m_strFound);
        m_check.conflicts.push_back(m_entry);
    }
    return true;
}

bool CPatchChecker::Finish()
{
    // The tail after the last entry goes through m_source as well, so it must be hashed before
    // that reader is finished.
    if (m_result && !HashResultTo(m_check.nFileSize))
        return false;
    if (!m_source.Finish())
    {
        m_bReadFailed = true;
        return false;
    }
    m_check.strFileSha256 = m_hash.HexDigest();
    if (m_result)
        m_check.strResultSha256 = m_result->HexDigest();
    return true;
}
