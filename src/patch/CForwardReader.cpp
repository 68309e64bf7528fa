#include "patch/CForwardReader.h"

#include "patch/CBackgroundSha256.h"
#include "platform/CReadFile.h"

#include <algorithm>

namespace
{
constexpr std::uint64_t kBlock = 1 << 20;
}

CForwardReader::CForwardReader(const CReadFile& file, std::uint64_t size, CBackgroundSha256* pHash)
    : m_file(file), m_nSize(size), m_pHash(pHash)
{
}

bool CForwardReader::ReadBlock(std::uint64_t start)
{
    const std::size_t count = static_cast<std::size_t>(std::min(kBlock, m_nSize - start));
    m_strBlock.resize(count);
    if (m_file.Read(start, m_strBlock.data(), count) != static_cast<std::int64_t>(count))
    {
        m_bFailed = true;
        return false;
    }
    if (m_pHash)
        m_pHash->Update(m_strBlock.data(), count);
    m_nBlock = start;
    m_nNext = start + count;
    m_bLoaded = true;
    if (m_watch && !m_watch(m_nNext, m_nSize))
    {
        m_bStopped = true;
        m_bFailed = true;
        return false;
    }
    return true;
}

bool CForwardReader::Load(std::uint64_t offset)
{
    if (m_bFailed)
        return false;
    if (m_bLoaded && offset >= m_nBlock && offset < m_nNext)
        return true;
    const std::uint64_t start = offset / kBlock * kBlock;
    // Without a hash, the blocks in between need not be read.
    std::uint64_t next = m_pHash ? m_nNext : start;
    for (; next < start; next += kBlock)
        if (!ReadBlock(next))
            return false;
    return ReadBlock(start);
}

bool CForwardReader::Finish()
{
    if (m_bFailed)
        return false;
    for (std::uint64_t next = m_nNext; next < m_nSize; next = m_nNext)
        if (!ReadBlock(next))
            return false;
    return true;
}
