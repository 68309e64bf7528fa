#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The NEW bytes of a patch that changes bytes where they are, with the offset of each run of them, kept
// from the check so that writing them needs no second reading of the patch. Bounded: once the runs and
// their bytes would take more than the bound (kMaxBytes unless given), Add refuses, and the writer reads
// the patch again.
class CRecordedWrites
{
public:
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    explicit CRecordedWrites(std::size_t nMaxBytes = kMaxBytes) : m_nMaxBytes(nMaxBytes) {}

    // Appends bytes to be written at offset, joined to the run before when they follow on from it; false
    // when they do not fit.
    bool Add(std::uint64_t offset, std::string_view bytes);
    // Gives fn(offset, bytes) each run in order, until fn returns false; false then.
    template <class F> bool ForEach(F fn) const
    {
        std::size_t at = 0;
        for (const CRun& run : m_runs)
        {
            if (!fn(run.nOffset, std::string_view(m_strBytes).substr(at, run.nLength)))
                return false;
            at += run.nLength;
        }
        return true;
    }

private:
    struct CRun
    {
        std::uint64_t nOffset;
        std::size_t nLength;
    };

    std::size_t m_nMaxBytes;
    std::vector<CRun> m_runs;
    std::string m_strBytes;
};
