/*
 * Turns the ticked rows of a comparison into a patch for one side. TickedBytes gathers the rows as
 * changes sorted by address, Hashes reads the edited file once to digest it with and without them,
 * and Write passes digests and changes to a CKivPatchWriter. SaveTickedPatch hands Write to
 * SavePatchFile as the step that fills the report file. The edited file itself is only read; the
 * new bytes go into a block in memory.
 */
#include "patch/SaveTickedPatch.h"

#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "patch/CKivPatchWriter.h"
#include "patch/SavePatch.h"
#include "patch/Sha256.h"
#include "platform/CReportFile.h"
#include "reports/SaveReport.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
constexpr std::size_t kBlock = 1 << 20;

// A ticked row as the repair writes it: the master's byte at an address of the edited file.
struct CTickedByte
{
    std::uint64_t nAddress;
    std::uint8_t nOld;
    std::uint8_t nNew;
};

// Each record holds both sides, so the edited side decides which byte is old and which is new. A
// record with 0x41 on the first side and 0x42 on the second gives old 0x41, new 0x42 when the
// first side is edited, and the reverse otherwise.
std::vector<CTickedByte> TickedBytes(const CDiscrepancyStore& store, ESide edited)
{
    std::vector<CTickedByte> ticked;
    for (std::size_t i = 0; i < store.size(); ++i)
        if (const CDiscrepancy& record = store[i]; record.m_bChecked)
            ticked.push_back(
                edited == kFirstSide
                    ? CTickedByte{record.m_nFirstAddress, record.m_nFirstByte, record.m_nSecondByte}
                    : CTickedByte{record.m_nSecondAddress, record.m_nSecondByte, record.m_nFirstByte});
    // Hashes walks the changes with one forward iterator beside the file's blocks, so it depends
    // on ascending addresses.
    std::sort(ticked.begin(), ticked.end(),
              [](const CTickedByte& a, const CTickedByte& b) { return a.nAddress < b.nAddress; });
    return ticked;
}

// The SHA-256 of the file as it is and as it is with the ticked bytes put in; nothing when it cannot be
// read whole.
std::optional<std::pair<std::string, std::string>> Hashes(const CReadFile& file, std::uint64_t size,
                                                          const std::vector<CTickedByte>& ticked)
{
    CSha256 source;
    CSha256 target;
    std::vector<unsigned char> block(kBlock);
    auto next = ticked.begin();
    for (std::uint64_t at = 0; at < size;)
    {
        // The last block is cut to what remains: a size of 1,500,000 is asked for as 1,048,576 and
        // then 451,424 bytes.
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size - at));
        const std::int64_t count = file.Read(at, block.data(), wanted);
        // A count of 0 means the file ended before size bytes, which would give digests of a
        // shorter file, so it fails like an error.
        if (count <= 0)
            return std::nullopt;
        const auto got = static_cast<std::size_t>(count);
        // The source digest must take the block before the loop below overwrites bytes in it.
        source.Update(block.data(), got);
        // Changes beyond the bytes just read wait for a later block. With at 1,048,576, a change
        // at 1,048,580 lands in block[4].
        for (; next != ticked.end() && next->nAddress < at + got; ++next)
            block[static_cast<std::size_t>(next->nAddress - at)] = next->nNew;
        target.Update(block.data(), got);
        at += got;
    }
    return std::make_pair(source.HexDigest(), target.HexDigest());
}

CWriteResult Write(CComparisonState& state, ESide edited, CReportFile& file, const std::string& path)
{
    const auto failed = [] { return CWriteResult{EWriteOutcome::Failed, std::string(), 0, std::nullopt}; };
    const auto cannotWrite = [&path](const std::string& why) { return CannotWriteReport(path, why); };
    // The stored addresses and bytes mean something only for the files open now, so this comes
    // before any of them is used.
    if (!state.ResultsEditable())
        return failed();
    const CFileSlot& slot = state.Slot(edited);
    const CFileSlot& master = state.Slot(edited == kFirstSide ? kSecondSide : kFirstSide);
    const std::vector<CTickedByte> ticked = TickedBytes(state.m_arrDiscrepancies, edited);
    // Begin takes both digests, so the whole file is read before the first change is written.
    const auto hashes = Hashes(slot.m_hFile, slot.m_nSize, ticked);
    if (!hashes)
    {
        state.Host().MessageBox(MakeMessage(EMessage::CannotReadFile, slot.m_strPath));
        return failed();
    }
    CKivPatchWriter writer(file);
    // Replacing bytes moves nothing, so source and target have the same size, and each change
    // below has the same address in both.
    if (!writer.Begin({slot.m_nSize, hashes->first}, {slot.m_nSize, hashes->second}, slot.m_strPath,
                      slot.m_strPath + " with the ticked bytes of " + master.m_strPath))
        return cannotWrite(writer.Error());
    CLongOperation operation(state.Host(), state.m_busy, "Press Esc key to interrupt a process");
    for (std::size_t i = 0; i < ticked.size(); ++i)
    {
        operation.SetProgress(i, ticked.size());
        // The count returned is the number of changes already given to the writer, since change i
        // has not been written yet.
        if (operation.AskToStop(EMessage::InterruptPatch))
            return {EWriteOutcome::Interrupted, std::string(), i, std::nullopt};
        if (!writer.Change(ticked[i].nAddress, ticked[i].nAddress, ticked[i].nOld, ticked[i].nNew))
            return cannotWrite(writer.Error());
    }
    if (!writer.End())
        return cannotWrite(writer.Error());
    return {EWriteOutcome::Completed, std::string(), ticked.size(), std::nullopt};
}
} // namespace

CWriteResult SaveTickedPatch(CComparisonState& state, ESide edited, const std::string& path)
{
    return SavePatchFile(state, path, [&](CReportFile& file) { return Write(state, edited, file, path); });
}
