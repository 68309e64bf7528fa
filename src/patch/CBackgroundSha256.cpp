#include "patch/CBackgroundSha256.h"

#include <algorithm>

namespace
{
constexpr std::size_t kBuffer = 1 << 20;
}

CBackgroundSha256::CBackgroundSha256() : m_thread([this] { Run(); })
{
    m_strFilling.reserve(kBuffer);
}

CBackgroundSha256::~CBackgroundSha256()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CBackgroundSha256::Update(const void* data, std::size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    while (count != 0)
    {
        const std::size_t piece = std::min(count, kBuffer - m_strFilling.size());
        m_strFilling.append(bytes, piece);
        bytes += piece;
        count -= piece;
        if (m_strFilling.size() == kBuffer)
            Hand();
    }
}

void CBackgroundSha256::Hand()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_bFull; });
    m_strFilling.swap(m_strHashing);
    m_strFilling.clear();
    m_strFilling.reserve(kBuffer);
    m_bFull = true;
    lock.unlock();
    m_changed.notify_all();
}

std::string CBackgroundSha256::HexDigest()
{
    if (!m_strFilling.empty())
        Hand();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_bFull; });
    return m_hash.HexDigest();
}

void CBackgroundSha256::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [this] { return m_bFull || m_bStop; });
        if (!m_bFull)
            return;
        lock.unlock();
        m_hash.Update(m_strHashing.data(), m_strHashing.size());
        lock.lock();
        m_bFull = false;
        m_changed.notify_all();
    }
}
