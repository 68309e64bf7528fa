#include "patch/CInPlaceWrites.h"

#include "edit/CFileEdit.h"

namespace
{
// Bytes written between two looks at the file's name.
constexpr std::uint64_t kWatchEvery = 1 << 24;
} // namespace

bool CInPlaceWrites::Put(std::uint64_t offset, std::string_view bytes)
{
    if (!m_edit.Write(offset, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        return false;
    m_nSinceWatch += bytes.size();
    if (m_nSinceWatch < kWatchEvery)
        return true;
    m_nSinceWatch = 0;
    return m_edit.Watch();
}

bool CInPlaceWrites::New(std::string_view piece)
{
    if (!Put(m_nAt, piece))
        return false;
    m_nAt += piece.size();
    return true;
}
