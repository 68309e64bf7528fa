#include "document/FindShift.h"

#include "compare/CompareThreads.h"
#include "compare/FindRealignment.h"
#include "document/CComparisonState.h"
#include "document/CLongOperation.h"
#include "document/CountOfBytes.h"
#include "platform/CAlignedBuffer.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

namespace
{
constexpr std::size_t kReadChunk = 1 << 20;

enum class ERead
{
    Done,
    Stopped,
    Failed
};

// Reads what the search needs of one file from its address on, in chunks between which Esc is looked at.
// The file may be shorter by now than when it was opened: that is a read error, as in a comparison.
ERead ReadWindow(const CFileSlot& slot, std::uint64_t from, std::size_t want, CAlignedBuffer& bytes,
                 CLongOperation& operation, std::uint64_t& done, std::uint64_t total)
{
    const std::uint64_t size = slot.m_nSize;
    bytes.Resize(from < size ? static_cast<std::size_t>(std::min<std::uint64_t>(want, size - from)) : 0);
    for (std::size_t at = 0; at < bytes.Size(); at += kReadChunk)
    {
        const std::size_t count = std::min(kReadChunk, bytes.Size() - at);
        if (slot.m_hFile.Read(from + at, bytes.Data() + at, count) != static_cast<std::int64_t>(count))
        {
            operation.Fail(MakeMessage(EMessage::CannotReadFile, slot.m_strPath));
            return ERead::Failed;
        }
        done += count;
        operation.SetProgress(done, total);
        if (operation.AskToStop(EMessage::InterruptShiftSearch))
            return ERead::Stopped;
    }
    return ERead::Done;
}

// The search of FindShift inside its operation; throws std::bad_alloc when the bytes or the tables cannot
// be had.
CShiftResult Search(CComparisonState& state, CLongOperation& operation, std::uint64_t firstFrom,
                    std::uint64_t secondFrom, std::uint64_t window)
{
    CShiftResult result;
    const std::size_t want = static_cast<std::size_t>(window) + kShiftMatchLength;
    // The reading is the first half of the bar, the search the second.
    const std::uint64_t readTotal = 2 * want;
    std::uint64_t read = 0;
    CAlignedBuffer first, second;
    for (const auto& [side, from, bytes] :
         {std::tuple{kFirstSide, firstFrom, &first}, std::tuple{kSecondSide, secondFrom, &second}})
    {
        const ERead outcome =
            ReadWindow(state.Slot(side), from, want, *bytes, operation, read, 2 * readTotal);
        if (outcome != ERead::Done)
        {
            result.outcome = outcome == ERead::Failed ? EShiftOutcome::Failed : EShiftOutcome::Interrupted;
            return result;
        }
    }
    const CRealignmentSearch search = FindRealignment(
        first.Data(), first.Size(), second.Data(), second.Size(), static_cast<std::size_t>(window),
        kShiftMatchLength,
        [&](std::uint64_t done, std::uint64_t total)
        {
            operation.SetProgress(readTotal + done * readTotal / std::max<std::uint64_t>(total, 1),
                                  2 * readTotal);
            return operation.AskToStop(EMessage::InterruptShiftSearch);
        },
        CompareThreads(state.m_nCompareThreads));
    if (search.bStopped)
        result.outcome = EShiftOutcome::Interrupted;
    else if (search.found)
    {
        result.outcome = EShiftOutcome::Found;
        result.nFirstAddress = firstFrom + search.found->nFirst;
        result.nSecondAddress = secondFrom + search.found->nSecond;
    }
    return result;
}
} // namespace

CShiftResult FindShift(CComparisonState& state, std::uint64_t firstFrom, std::uint64_t secondFrom,
                       std::uint64_t window)
{
    CLongOperation operation(state.Host(), state.m_busy, "Press Esc key to interrupt a process");
    try
    {
        return Search(state, operation, firstFrom, secondFrom, window);
    }
    catch (const std::bad_alloc&)
    {
        operation.Fail(MakeMessage(EMessage::NoMemoryToCompare));
        return {EShiftOutcome::Failed};
    }
}

CMessage RealignmentMessage(const CShiftResult& result)
{
    auto address = [](std::uint64_t value)
    {
        char digits[17];
        std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(value));
        return std::string(digits);
    };
    return MakeMessage(EMessage::Realignment,
                       {address(result.nFirstAddress), address(result.nSecondAddress)});
}

CMessage NoRealignmentMessage(std::uint64_t window)
{
    return MakeMessage(EMessage::NoRealignment, CountOfBytes(window));
}
