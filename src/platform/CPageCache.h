#pragma once

#include "platform/CAlignedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CReadFile;

// A few pages of one open file, for readers that look at a few bytes here and there: the hex context
// panes and the hex report. Pages are nPageSize bytes (a multiple of 4096) at offsets that are multiples
// of it; the least recently used one gives way to a new one, so memory stays at nPages pages whatever
// the file's size. A reader that must not wait (the window, which never blocks on a slow device) fetches
// without waiting: a page that the system does not hold in memory is then read ahead in the background
// and the fetch says Pending; fetched again later, it is there. A page's memory is taken when it is first
// read into: a cache that cannot have it makes do with the pages it has, and says NoMemory only when it
// has none. One thread.
class CPageCache
{
public:
    enum class EFetch
    {
        Ready,   // the bytes are in out (those before the end of the file)
        Pending, // not in memory yet: asked for, fetch again shortly
        Failed,  // the file cannot be read there
        NoMemory // no page could be had to read into
    };

    CPageCache(std::size_t nPageSize, std::size_t nPages);

    // Forgets every page: the file changed, or another one is read.
    void Clear();
    // Copies the bytes of file at offset to offset + count into out, as far as the file goes; nGot receives
    // how many that is (fewer than count only at the end of the file).
    EFetch Fetch(const CReadFile& file, std::uint64_t offset, std::uint8_t* out, std::size_t count,
                 bool bWait, std::size_t& nGot);

private:
    struct CPage
    {
        std::uint64_t nOffset = 0;
        std::size_t nValid = 0;  // bytes read; fewer than a page at the end of the file
        std::uint64_t nUsed = 0; // when it was last used, by m_nClock
        bool bLoaded = false;
        CAlignedBuffer bytes;
    };

    // The page at offset (a multiple of the page size), read if needed; nullptr when it is not there.
    const CPage* PageAt(const CReadFile& file, std::uint64_t offset, bool bWait, EFetch& state);
    CPage& Victim();
    // The victim, with its memory; nullptr when not even one page can have any.
    CPage* PageWithMemory();
    // Reads the page at page.nOffset into page; false when it failed or, without waiting, was not in memory.
    bool Load(const CReadFile& file, CPage& page, bool bWait, EFetch& state);

    std::size_t m_nPageSize;
    std::vector<CPage> m_arrPages;
    std::uint64_t m_nClock = 0;
    bool m_bNoWaitWorks = true; // the file system answers reads that must not wait
};
