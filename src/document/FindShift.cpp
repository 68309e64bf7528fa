#include "document/FindShift.h"

#include "compare/CNearestRealignment.h"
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

// The bytes of one file read from from on, as the search takes them. Find Shift asks for kShiftMatchLength
// equal bytes even where both files end, so the span is not marked as reaching the end; its rest lets
// the search prefer, of realignments equally near and equally long, the one that leaves rests of equal
// length.
CAlignSpan SpanOf(const CAlignedBuffer& bytes, const CFileSlot& slot, std::uint64_t from)
{
    const std::uint64_t rest = from < slot.m_nSize ? slot.m_nSize - from : 0;
    return {bytes.Data(), bytes.Size(), false, std::max<std::uint64_t>(rest, bytes.Size())};
}

// The search of FindShift inside its operation; throws std::bad_alloc when the bytes or the tables cannot
// be had.
CShiftResult Search(CComparisonState& state, CLongOperation& operation, std::uint64_t firstFrom,
                    std::uint64_t secondFrom, std::uint64_t window)
{
    static_assert(kShiftMatchLength == kAlignMatch);
    CShiftResult result;
    const std::size_t want = static_cast<std::size_t>(window) + kShiftMatchLength;
    std::uint64_t read = 0;
    CAlignedBuffer first, second;
    for (const auto& [side, from, bytes] :
         {std::tuple{kFirstSide, firstFrom, &first}, std::tuple{kSecondSide, secondFrom, &second}})
    {
        const ERead outcome = ReadWindow(state.Slot(side), from, want, *bytes, operation, read, 2 * want);
        if (outcome != ERead::Done)
        {
            result.outcome = outcome == ERead::Failed ? EShiftOutcome::Failed : EShiftOutcome::Interrupted;
            return result;
        }
    }
    CNearestRealignment search(static_cast<std::size_t>(window));
    const CNearestRealignment::CResult found =
        search.Find(SpanOf(first, state.Slot(kFirstSide), firstFrom),
                    SpanOf(second, state.Slot(kSecondSide), secondFrom), static_cast<std::size_t>(window));
    if (found.found)
    {
        result.outcome = EShiftOutcome::Found;
        result.nFirstAddress = firstFrom + found.found->nFirst;
        result.nSecondAddress = secondFrom + found.found->nSecond;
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
        // 16 hexadecimal digits hold any 64-bit address; the 17th char is the terminator.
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
