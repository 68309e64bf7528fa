#include "patch/CInPlaceWrites.h"

#include "edit/CFileEdit.h"

namespace
{
// Bytes written between two looks at the file's name.
constexpr std::uint64_t kWatchEvery = 1 << 24;
} // namespace

bool CInPlaceWrites::New(std::string_view piece)
{
    if (!m_edit.Write(m_nAt, reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()))
        return false;
    m_nAt += piece.size();
    m_nSinceWatch += piece.size();
    if (m_nSinceWatch < kWatchEvery)
        return true;
    m_nSinceWatch = 0;
    return m_edit.Watch();
}
