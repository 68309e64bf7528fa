/*
 * Turns the results of a comparison into a patch file. SavePatchFile opens the output and decides
 * whether it takes its place at path; Make chooses the writer, and CPatchMaker drives it through
 * the header, the stored records, the further passes, the tail and the end. The order matters,
 * because a writer takes its entries by rising address. State stays busy during the making, and
 * its records must not change while they are read. Failures come back as a CWriteResult, whose
 * text is empty where no write error is to be reported.
 */
#include "patch/SavePatch.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "patch/CFurtherPasses.h"
#include "patch/CIpsPatchWriter.h"
#include "patch/CKivPatchWriter.h"
#include "patch/CPatchHashes.h"
#include "patch/CVcdiffPatchWriter.h"
#include "platform/CReportFile.h"
#include "platform/CopyFile.h"
#include "reports/SaveReport.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace
{
// One patch being made from a comparison into a report file.
class CPatchMaker
{
public:
    // With pLater, the Kiv patch's hashes are put in once its entries are written to fd, a file.
    CPatchMaker(CComparisonState& state, IPatchWriter& writer, CPatchHashes* pHashes,
                CKivPatchWriter* pLater = nullptr, int fd = -1)
        : m_state(state), m_writer(writer), m_pHashes(pHashes), m_pLater(pLater), m_fd(fd)
    {
    }

    CWriteResult Make(CRunEnd end, const std::string& name);

private:
    bool Header();
    // The SHA-256 of both files (said when one cannot be read).
    std::optional<std::pair<std::string, std::string>> Hashes();
    // The entries of the records of store; false with bInterrupted set when a person stopped it.
    bool Entries(const CDiscrepancyStore& store, bool& bInterrupted);
    bool Tail();
    CWriteResult CannotWrite(const std::string& name) const
    {
        return CannotWriteReport(name, m_writer.Error());
    }

    CComparisonState& m_state;
    IPatchWriter& m_writer;
    CPatchHashes* m_pHashes;
    // A member, as m_pHashes points at it from Header until Make asks for the hashes at its end.
    std::optional<CPatchHashes> m_own; // when none were given
    CKivPatchWriter* m_pLater;
    int m_fd;
    // Grows by a whole store at a time, and by one for the tail.
    std::uint64_t m_nEntries = 0;
    std::optional<CFurtherPasses> m_passes; // past the store's limit
};

// Needs m_pHashes, which Header sets when the caller gave none. The message names the first file
// when its hash is missing, even if the second's is missing too.
std::optional<std::pair<std::string, std::string>> CPatchMaker::Hashes()
{
    const CFileSlot& first = m_state.Slot(kFirstSide);
    const CFileSlot& second = m_state.Slot(kSecondSide);
    const std::optional<std::string> firstHash = m_pHashes->Get(false);
    const std::optional<std::string> secondDigest = m_pHashes->Get(true);
    if (!firstHash || !secondDigest)
    {
        m_state.Host().MessageBox(
            MakeMessage(EMessage::CannotReadFile, firstHash ? second.m_strPath : first.m_strPath));
        return std::nullopt;
    }
    return std::pair(*firstHash, *secondDigest);
}

bool CPatchMaker::Header()
{
    const CFileSlot& first = m_state.Slot(kFirstSide);
    const CFileSlot& second = m_state.Slot(kSecondSide);
    // A writer that needs no hashes gets the sizes with empty strings in their place.
    if (!m_writer.NeedsHashes())
        return m_writer.Begin({first.m_nSize, {}}, {second.m_nSize, {}}, first.m_strPath, second.m_strPath);
    if (!m_pHashes)
        m_pHashes = &m_own.emplace(first.m_hFile, first.m_nSize, second.m_hFile, second.m_nSize);
    // Written later, the hashes take as much room as now.
    const std::string room(64, '0');
    // With m_pLater no hash is asked for yet: 64 zeros keep the place of the 64 hexadecimal digits
    // that PutHashes writes over them.
    const std::optional<std::pair<std::string, std::string>> hashes =
        m_pLater ? std::pair(room, room) : Hashes();
    // Missing hashes return false without an error in the writer, which is how Make knows that the
    // message has already been shown.
    return hashes && m_writer.Begin({first.m_nSize, hashes->first}, {second.m_nSize, hashes->second},
                                    first.m_strPath, second.m_strPath);
}

bool CPatchMaker::Entries(const CDiscrepancyStore& store, bool& bInterrupted)
{
    const CReadFile& first = m_state.Slot(kFirstSide).m_hFile;
    const CReadFile& second = m_state.Slot(kSecondSide).m_hFile;
    CLongOperation operation(m_state.Host(), m_state.m_busy, "Press Esc key to interrupt a process");
    for (std::size_t i = 0; i < store.size(); ++i)
    {
        operation.SetProgress(i, store.size());
        // Asked before each record, so that a long store can be left between two entries.
        if (operation.AskToStop(EMessage::InterruptPatch))
        {
            bInterrupted = true;
            return false;
        }
        const CDiscrepancy& record = store[i];
        // Bytes that only the first file has are a removal and are read from it; a gap on the
        // other side is an insertion, read from the second file.
        const bool bInFirst = record.m_eGap == EGap::InFirst;
        const bool bWritten =
            record.IsGap()
                ? m_writer.Gap(bInFirst ? EPatchEntry::Remove : EPatchEntry::Insert, record.m_nFirstAddress,
                               record.m_nSecondAddress, record.GapLength(), bInFirst ? first : second)
                : m_writer.Change(record.m_nFirstAddress, record.m_nSecondAddress, record.m_nFirstByte,
                                  record.m_nSecondByte);
        if (!bWritten)
            return false;
    }
    // Counted only when the whole store is written, so an interrupted patch reports the entries of
    // the passes before, not those of the pass it was stopped in.
    m_nEntries += store.size();
    return true;
}

// Without alignment, the comparison ends with the shorter file: the longer one's tail is a gap.
bool CPatchMaker::Tail()
{
    const CFileSlot& first = m_state.Slot(kFirstSide);
    const CFileSlot& second = m_state.Slot(kSecondSide);
    if (m_state.m_settings.m_bAlign || first.m_nSize == second.m_nSize)
        return true;
    // Both files have been compared up to here. For sizes of 100 and 120 the entry is an insertion
    // at 100 and 100 of 20 bytes, read from the second file.
    const std::uint64_t shorter = std::min(first.m_nSize, second.m_nSize);
    const bool bFirstLonger = first.m_nSize > second.m_nSize;
    ++m_nEntries;
    return m_writer.Gap(bFirstLonger ? EPatchEntry::Remove : EPatchEntry::Insert, shorter, shorter,
                        (bFirstLonger ? first.m_nSize : second.m_nSize) - shorter,
                        bFirstLonger ? first.m_hFile : second.m_hFile);
}

// Takes end by value, as each further pass replaces it with its own.
CWriteResult CPatchMaker::Make(CRunEnd end, const std::string& name)
{
    const auto failed = [] { return CWriteResult{EWriteOutcome::Failed, std::string(), 0, std::nullopt}; };
    if (!m_state.ResultsEditable())
        return failed();
    // Busy from the first line to the last, the passes between the entries included.
    const CBusyState::CGuard busy(m_state.m_busy);
    // An empty error means that the hashes could not be had and a message has said so; otherwise
    // the writer tells why.
    if (!Header())
        return m_writer.Error().empty() ? failed() : CannotWrite(name);
    // Points at the first run's records, then at those of each further pass, so that one loop
    // writes them all.
    const CDiscrepancyStore* store = &m_state.m_arrDiscrepancies;
    for (;;)
    {
        bool bInterrupted = false;
        if (!Entries(*store, bInterrupted))
            return bInterrupted
                       ? CWriteResult{EWriteOutcome::Interrupted, std::string(), m_nEntries, std::nullopt}
                       : CannotWrite(name);
        // Below the limit the records are complete. At the limit there may be more discrepancies
        // behind the last one, which the next pass looks for.
        if (!end.LimitReached())
            break;
        // Made once and kept, so that each pass goes on from the one before.
        if (!m_passes)
            m_passes.emplace(m_state);
        end = m_passes->Next(end);
        if (end.Interrupted())
            return {EWriteOutcome::Interrupted, std::string(), m_nEntries, std::nullopt};
        if (end.eEnding == ERunEnding::Failed)
            return failed();
        store = &m_passes->Store();
    }
    // The tail waits for the last pass, since its address lies behind all the others.
    if (!Tail() || !m_writer.End())
        return CannotWrite(name);
    if (m_pLater)
    {
        // The entries are out by now, so a failure here still makes the whole patch fail: its
        // header holds zeros instead of hashes.
        const std::optional<std::pair<std::string, std::string>> hashes = Hashes();
        if (!hashes)
            return failed();
        if (!m_pLater->PutHashes(m_fd, hashes->first, hashes->second))
            return CannotWrite(name);
    }
    return {EWriteOutcome::Completed, std::string(), m_nEntries, std::nullopt};
}
// The patch of kind written to file, which the caller closes; into a new file, written from its start, a
// Kiv patch's hashes are put after its entries.
CWriteResult Make(CComparisonState& state, EPatchKind kind, const CRunEnd& end, CReportFile& file,
                  const std::string& name, CPatchHashes* pHashes)
{
    // All three writers are set up on the same file, but just the one that writer points at is
    // driven. They must outlive maker, which keeps a reference.
    CKivPatchWriter kiv(file);
    CIpsPatchWriter ips(file, state.Slot(kSecondSide).m_hFile);
    CVcdiffPatchWriter vcdiff(file, state.Slot(kSecondSide).m_hFile);
    IPatchWriter* writer = &kiv;
    switch (kind)
    {
    case EPatchKind::Ips:
        writer = &ips;
        break;
    case EPatchKind::Vcdiff:
        writer = &vcdiff;
        break;
    case EPatchKind::Kiv:
        break;
    }
    // Putting the hashes in later means going back to the header, so it is done for a new file
    // only; otherwise Header gets them before anything is written.
    CPatchMaker maker(state, *writer, pHashes, file.IsNewFile() && kind == EPatchKind::Kiv ? &kiv : nullptr,
                      file.Descriptor());
    return maker.Make(end, name);
}
} // namespace

// The options are looked at before the end of the run, so a person is told first what to change in
// the command. A run that stopped at the limit is no obstacle.
std::optional<std::string> WhyNoPatch(const COptionValues& values, const CRunEnd& end)
{
    if (values.bAdditional)
        return std::string("a patch describes the whole files: it cannot be made of a range "
                           "(--first-start, --second-start, --bytes)");
    if (values.eInterruption != EInterruption::Maximum)
        return std::string("a patch describes every discrepancy: it cannot be made with --stop");
    if (end.Interrupted())
        return std::string("the comparison was interrupted: no patch was written");
    return std::nullopt;
}

std::optional<std::string> WhyNoPatchOfResults(const CResolvedSettings& settings, const CRunEnd& end)
{
    if (settings.m_nCompareMode == ECompareMode::Count)
        return std::string("The counting mode keeps no discrepancies: compare the files in another mode.");
    if (settings.m_bAdditional)
        return std::string("A patch describes the whole files: compare them without the additional options "
                           "(start addresses, number of bytes).");
    // The default settings carry the maximum, so any lower number means that the run may have left
    // discrepancies out.
    if (settings.m_nMaxDiscrepancies < CResolvedSettings().m_nMaxDiscrepancies)
        return std::string("A patch describes every discrepancy: compare the files with the maximum number "
                           "of discrepancies.");
    // Reaching the limit is as good as completing, because the further passes take up the rest.
    if (!end.Completed() && !end.LimitReached())
        return std::string("The comparison did not reach the end of the files: compare them again.");
    return std::nullopt;
}

CWriteResult SavePatch(CComparisonState& state, EPatchKind kind, const CRunEnd& end, const std::string& path,
                       CPatchHashes* pHashes)
{
    // The lambda may capture by reference, as it is called before SavePatchFile returns.
    return SavePatchFile(state, path,
                         [&](CReportFile& file) { return Make(state, kind, end, file, path, pHashes); });
}

CWriteResult SavePatchFile(const CComparisonState& state, const std::string& path,
                           const std::function<CWriteResult(CReportFile&)>& write)
{
    // Comes before Create: the patch would otherwise take the place of a file it is being made
    // from.
    if (IsComparedFile(state, path))
        return CannotWriteReport(path, "it is one of the compared files");
    CReportFile file;
    // errno is read at once, before another call can change it.
    if (!file.Create(path))
        return CannotWriteReport(path, ErrorText(errno));
    CWriteResult result = write(file);
    // Returns without Close, so that an incomplete new file is not put in place at path.
    if (result.eOutcome != EWriteOutcome::Completed)
    {
        result.bPartLeft = !file.IsNewFile();
        return result;
    }
    // Closing can still fail after all was written; the completed result is then dropped for the
    // error.
    if (!file.Close())
        return CannotWriteReport(path, ErrorText(errno));
    return result;
}

CWriteResult SavePatchTo(CComparisonState& state, EPatchKind kind, const CRunEnd& end, int fd,
                         const std::string& name, CPatchHashes* pHashes)
{
    // The descriptor belongs to the caller, so there is no Create before the writing and no Close
    // after it.
    CReportFile file;
    file.Attach(fd);
    return Make(state, kind, end, file, name, pHashes);
}
