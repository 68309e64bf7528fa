// Kiv's patch reader: any bytes read without undefined behaviour, forwards and backwards, and what it
// delivers keeps the order it promises: entries in address order, equal stretches of equal length
// between them, OLD and NEW as long as the entry says and never past the sizes given.

#include "FuzzCheck.h"
#include "patch/CPatchInput.h"
#include "patch/ReadKivPatch.h"

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// Follows the reader's calls as a small state machine: Files once, then Begin, pieces and End for
// each entry, then Finish once. m_bFiles, m_bInEntry and m_bFinished hold the state, and a call
// out of turn fails a check. The methods return true throughout, so the sink itself never asks the
// reader to stop.
class COrderCheck : public IPatchSink
{
public:
    bool Files(const CPatchFile& source, const CPatchFile& target) override
    {
        FUZZ_CHECK(!m_bFiles && !m_bFinished);
        FUZZ_CHECK(source.strSha256.size() == 64 && target.strSha256.size() == 64);
        m_source = source;
        m_target = target;
        m_bFiles = true;
        return true;
    }
    bool Begin(EPatchEntry kind, std::uint64_t x, std::uint64_t y, std::uint64_t) override
    {
        FUZZ_CHECK(m_bFiles && !m_bInEntry && !m_bFinished);
        // The two comparisons come first so that the unsigned subtractions cannot wrap. If the
        // last entry ended at 10 in the source and 12 in the target, x = 30 demands y = 32: 20
        // equal bytes on both sides.
        FUZZ_CHECK(x >= m_nSourceEnd && y >= m_nTargetEnd && x - m_nSourceEnd == y - m_nTargetEnd);
        FUZZ_CHECK(x <= m_source.nSize && y <= m_target.nSize);
        m_kind = kind;
        m_nX = x;
        m_nY = y;
        m_nOld = 0;
        m_nNew = 0;
        m_bInEntry = true;
        return true;
    }
    bool Old(std::string_view piece) override
    {
        FUZZ_CHECK(m_bInEntry && m_kind != EPatchEntry::Insert);
        m_nOld += piece.size();
        // Checked after each piece, so that an overrun shows even when a broken patch never gets
        // to End.
        FUZZ_CHECK(m_nX + m_nOld <= m_source.nSize);
        return true;
    }
    bool New(std::string_view piece) override
    {
        FUZZ_CHECK(m_bInEntry && m_kind != EPatchEntry::Remove);
        m_nNew += piece.size();
        FUZZ_CHECK(m_nY + m_nNew <= m_target.nSize);
        return true;
    }
    bool End(std::uint64_t oldLength, std::uint64_t newLength) override
    {
        FUZZ_CHECK(m_bInEntry && oldLength == m_nOld && newLength == m_nNew);
        FUZZ_CHECK(m_kind != EPatchEntry::Change || oldLength == newLength);
        // An entry that covers no byte on either side is refused.
        FUZZ_CHECK(oldLength + newLength != 0);
        m_nSourceEnd = m_nX + oldLength;
        m_nTargetEnd = m_nY + newLength;
        m_bInEntry = false;
        return true;
    }
    bool Finish() override
    {
        FUZZ_CHECK(m_bFiles && !m_bInEntry && !m_bFinished);
        // The stretch after the last entry must be equally long too: sizes 100 and 102 with ends
        // 10 and 12 leave 90 each.
        FUZZ_CHECK(m_source.nSize - m_nSourceEnd == m_target.nSize - m_nTargetEnd);
        m_bFinished = true;
        return true;
    }
    bool Finished() const { return m_bFinished; }

private:
    CPatchFile m_source;
    CPatchFile m_target;
    bool m_bFiles = false;
    bool m_bInEntry = false;
    bool m_bFinished = false;
    EPatchEntry m_kind = EPatchEntry::Change;
    // The current entry's start in each file and the bytes delivered for it so far; Begin sets all
    // four.
    std::uint64_t m_nX = 0, m_nY = 0, m_nOld = 0, m_nNew = 0;
    // Where the last finished entry ended in each file; zero before the first, so the opening
    // stretch is checked like the others.
    std::uint64_t m_nSourceEnd = 0, m_nTargetEnd = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("patch", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
    // Both directions read the same descriptor, each with its own input and sink, so no order
    // state carries over.
    for (const bool bReverse : {false, true})
    {
        CPatchInput in(fd);
        COrderCheck sink;
        const CPatchReadEnd end = ReadKivPatch(in, bReverse, sink);
        FUZZ_CHECK(!end.bStopped);
        // Finish must come exactly when the reader reports a whole patch: neither after an error
        // nor left out on success.
        FUZZ_CHECK(end.Whole() == sink.Finished());
        FUZZ_CHECK(!end.error || !end.error->strText.empty());
    }
    ::close(fd);
    return 0;
}
