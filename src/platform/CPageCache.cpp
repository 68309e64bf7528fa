/*
 * Serves small reads from a fixed set of aligned pages. Fetch splits a request at page boundaries
 * and copies from each page that PageAt finds or fills; PageAt gets a page to reuse from
 * PageWithMemory and has Load read into it. The bLoaded flag decides whether a page's bytes count,
 * and m_nClock orders the pages by use. Failures travel back to the caller through the shared
 * state argument.
 */
#include "platform/CPageCache.h"

#include "platform/CReadFile.h"
#include "platform/FileCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>

// There must be at least one page, since Victim dereferences the smallest element of the list.
CPageCache::CPageCache(std::size_t nPageSize, std::size_t nPages) : m_nPageSize(nPageSize), m_arrPages(nPages)
{
}

// The pages keep their memory, so the next fetches need no new allocation.
void CPageCache::Clear()
{
    for (CPage& page : m_arrPages)
        page.bLoaded = false;
}

CPageCache::EFetch CPageCache::Fetch(const CReadFile& file, std::uint64_t offset, std::uint8_t* out,
                                     std::size_t count, bool bWait, std::size_t& nGot)
{
    nGot = 0;
    EFetch state = EFetch::Ready;
    while (nGot < count)
    {
        const std::uint64_t at = offset + nGot;
        // Rounds down to the page start: with pages of 4096 bytes, position 5000 lies in the page
        // at 4096, 904 bytes in.
        const std::uint64_t pageOffset = at - at % m_nPageSize;
        const CPage* page = PageAt(file, pageOffset, bWait, state);
        // Bytes copied from earlier pages stay counted in nGot, but the state tells the caller
        // that the request is not complete.
        if (!page)
            return state;
        const std::size_t inPage = static_cast<std::size_t>(at - pageOffset);
        if (inPage >= page->nValid)
            break; // the end of the file
        const std::size_t n = std::min(count - nGot, page->nValid - inPage);
        std::memcpy(out + nGot, page->bytes.Data() + inPage, n);
        nGot += n;
        // A page that is not full holds the end of the file, so no later page is looked for.
        if (page->nValid < m_nPageSize)
            break;
    }
    return EFetch::Ready;
}

const CPageCache::CPage* CPageCache::PageAt(const CReadFile& file, std::uint64_t offset, bool bWait,
                                            EFetch& state)
{
    ++m_nClock;
    const auto found =
        std::find_if(m_arrPages.begin(), m_arrPages.end(),
                     [offset](const CPage& page) { return page.bLoaded && page.nOffset == offset; });
    if (found != m_arrPages.end())
    {
        found->nUsed = m_nClock;
        // The pointer holds only until the next PageAt call, which may refill or erase the page;
        // Fetch therefore copies from it at once.
        return &*found;
    }
    CPage* page = PageWithMemory();
    if (!page)
    {
        state = EFetch::NoMemory;
        return nullptr;
    }
    // Until it is read, the page holds nothing: a read that fails or must wait leaves no other bytes there.
    page->bLoaded = false;
    page->nOffset = offset;
    page->nUsed = m_nClock;
    return Load(file, *page, bWait, state) ? page : nullptr;
}

CPageCache::CPage& CPageCache::Victim()
{
    // An empty page first, else the one used longest ago.
    return *std::min_element(m_arrPages.begin(), m_arrPages.end(),
                             [](const CPage& a, const CPage& b)
                             { return a.bLoaded != b.bLoaded ? !a.bLoaded : a.nUsed < b.nUsed; });
}

// A page whose memory cannot be had leaves the cache, which goes on with fewer, down to the last one.
CPageCache::CPage* CPageCache::PageWithMemory()
{
    for (;;)
    {
        CPage& page = Victim();
        try
        {
            page.bytes.Resize(m_nPageSize);
            return &page;
        }
        catch (const std::bad_alloc&)
        {
            // Resize can throw only for a page that has no memory yet, so no loaded bytes are lost
            // here.
            page.bLoaded = false;
            if (m_arrPages.size() == 1)
                return nullptr;
            // Erasing shifts the later pages, so the reference is no longer usable and the loop
            // picks a victim afresh.
            m_arrPages.erase(m_arrPages.begin() + (&page - m_arrPages.data()));
        }
    }
}

bool CPageCache::Load(const CReadFile& file, CPage& page, bool bWait, EFetch& state)
{
    const int fd = file.Descriptor();
    const auto offset = static_cast<off_t>(page.nOffset);
    if (!bWait && m_bNoWaitWorks)
    {
        ssize_t got = 0;
        do
            got = FileCall::PreadNoWait(fd, page.bytes.Data(), m_nPageSize, offset);
        while (got < 0 && errno == EINTR);
        // A short read counts only if it reaches the size found at opening. For a file of 10,000
        // bytes, 1808 bytes at 8192 are the whole last page, while 1000 are not.
        const bool bWholeOrEnd = got == static_cast<ssize_t>(m_nPageSize) ||
                                 (got >= 0 && page.nOffset + static_cast<std::uint64_t>(got) >= file.Size());
        if (got >= 0 && bWholeOrEnd)
        {
            page.nValid = static_cast<std::size_t>(got);
            page.bLoaded = true;
            return true;
        }
        // Only part of the page, or none of it, was in memory. The system is asked to read it
        // ahead, and the page stays unloaded until a later fetch.
        if (got >= 0 || errno == EAGAIN)
        {
            ::posix_fadvise(fd, offset, static_cast<off_t>(m_nPageSize), POSIX_FADV_WILLNEED);
            state = EFetch::Pending;
            return false;
        }
        if (errno != EOPNOTSUPP && errno != EINVAL)
        {
            state = EFetch::Failed;
            return false;
        }
        // The flag stays off for the life of the cache, even after Clear, so later fetches go
        // straight to the waiting read.
        m_bNoWaitWorks = false; // this file system always waits: read as usual
    }
    const std::int64_t got = file.Read(page.nOffset, page.bytes.Data(), m_nPageSize);
    if (got < 0)
    {
        state = EFetch::Failed;
        return false;
    }
    // A read at or past the end gives 0 and still loads the page, which Fetch then takes as the
    // end of the file.
    page.nValid = static_cast<std::size_t>(got);
    page.bLoaded = true;
    return true;
}
