/*
 * Serves a forward walk from one buffer: Load first tries what is already in memory, then either
 * starts afresh at keep or slides the kept tail to the front, and fills the whole pages left with
 * one read.
 */
#include "compare/CRangeWindow.h"

#include <algorithm>
#include <cstring>

CRangeWindow::CRangeWindow(const CReadFile& file, std::uint64_t nStart, std::uint64_t nLength,
                           std::size_t nCapacity)
    : m_file(file), m_nStart(nStart), m_nLength(nLength), m_buffer(nCapacity)
{
}

bool CRangeWindow::Load(std::uint64_t offset, std::size_t count, std::uint64_t keep)
{
    const std::uint64_t end = std::min<std::uint64_t>(m_nLength, offset + count);
    if (m_nLoaded != 0 && keep >= m_nBase && end <= m_nBase + m_nLoaded)
        return true;
    constexpr std::size_t kPage = CAlignedBuffer::kAlignment;
    if (m_nLoaded == 0 || keep < m_nBase || keep >= m_nBase + m_nLoaded)
    {
        m_nBase = keep;
        m_nLoaded = 0;
    }
    else
    {
        // What is kept moves to the front, a little more of it so that the next read lands on a page.
        const std::uint64_t loadedEnd = m_nBase + m_nLoaded;
        // Rounding up to whole pages leaves a page multiple loaded: with pages of 4096, 16384
        // loaded from base 0 and keep 5000, 11384 becomes 12288 and the base 4096.
        const std::uint64_t kept = (loadedEnd - keep + kPage - 1) / kPage * kPage;
        const std::uint64_t base = std::max(m_nBase, loadedEnd - std::min<std::uint64_t>(kept, loadedEnd));
        const std::size_t shift = static_cast<std::size_t>(base - m_nBase);
        std::memmove(m_buffer.Data(), m_buffer.Data() + shift, m_nLoaded - shift);
        m_nBase = base;
        m_nLoaded -= shift;
    }
    const std::size_t room = m_buffer.Size() - m_nLoaded;
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(room / kPage * kPage, m_nLength - (m_nBase + m_nLoaded)));
    if (m_nBase + m_nLoaded + want < end)
        return false; // more than the capacity was asked for
    // A short read counts as failed; m_nLoaded grows only afterwards, so the bytes loaded before
    // stay valid.
    if (m_file.Read(m_nStart + m_nBase + m_nLoaded, m_buffer.Data() + m_nLoaded, want) !=
        static_cast<std::int64_t>(want))
        return false;
    m_nLoaded += want;
    return true;
}
