/*
 * Turns a stream of records into groups of hex lines, writing a line once even when several
 * records or their context fall on it. Record finds the lines a record covers, then writes through
 * the last of them; the context after it stays pending in m_nGroupEnd, because the next record may
 * extend the group. The next separate record or End writes that pending context. m_nNext is the
 * shared cursor that WriteThrough advances, and Written and WriteLine keep the errno that Error
 * turns into text.
 */
#include "reports/CHexReport.h"

#include "document/CHexLine.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace
{
void AppendHex(std::string& out, std::uint64_t value, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Goes from the highest digit down: for two digits the shifts are 4 and 0, so 0x3F gives '3'
    // then 'F'. Bits above the requested digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}
} // namespace

CHexReport::CHexReport(CReportFile& file, const CHexLayout& layout, IHexBytes& bytes, std::uint64_t nContext)
    : m_file(file), m_layout(layout), m_bytes(bytes), m_nContext(nContext)
{
}

bool CHexReport::Begin(const CRecordLook& look, const CDiscrepancyArray&)
{
    m_bOem = look.bOem;
    m_strEndNote = look.strEndNote;
    return true;
}

// A gap's lines are those of its bytes, in the file that holds them.
bool CHexReport::Record(std::uint64_t, const CDiscrepancy& record)
{
    std::uint64_t line = m_layout.LineOf(kFirstSide, record.m_nFirstAddress);
    std::uint64_t last = line;
    if (record.IsGap())
    {
        const ESide holder = record.m_eGap == EGap::InFirst ? kFirstSide : kSecondSide;
        const std::uint64_t at = holder == kFirstSide ? record.m_nFirstAddress : record.m_nSecondAddress;
        line = m_layout.LineOf(holder, at);
        // The last byte is included, hence the - 1, which relies on a gap holding at least one
        // byte.
        last = m_layout.LineOf(holder, at + record.GapLength() - 1);
    }
    // The cursor has passed this record's lines, so an earlier record reached at least as far and
    // m_nGroupEnd already covers this one's context.
    if (m_bGroup && last < m_nNext)
        return true;
    // The min keeps the unsigned subtraction from wrapping when the record lies nearer to the top
    // than the context is long.
    const std::uint64_t start = line - std::min(line, m_nContext);
    if (m_bGroup && start > m_nGroupEnd + 1)
    {
        if (!WriteThrough(m_nGroupEnd))
            return false;
        m_file.Text() += "--\n";
        if (!Written(m_file.EndPiece()))
            return false;
    }
    if (!m_bGroup || start > m_nGroupEnd + 1)
        m_nNext = start;
    m_bGroup = true;
    m_nGroupEnd = std::min(m_layout.LineCount() - 1, last + m_nContext);
    return WriteThrough(last);
}

bool CHexReport::End(std::uint64_t)
{
    // The last group's trailing context is still pending, since no later record came to write it.
    if (m_bGroup && !WriteThrough(m_nGroupEnd))
        return false;
    if (!m_strEndNote.empty())
    {
        m_file.Text() += m_strEndNote + '\n';
        if (!Written(m_file.EndPiece()))
            return false;
    }
    return Flush();
}

std::string CHexReport::Error() const
{
    return m_nErrno != 0 ? std::strerror(m_nErrno) : std::string();
}

bool CHexReport::WriteThrough(std::uint64_t last)
{
    for (; m_nNext <= last; ++m_nNext)
        if (!WriteLine(m_nNext))
            return false;
    return true;
}

bool CHexReport::WriteLine(std::uint64_t line)
{
    const CHexLine cells = MakeHexLine(m_layout, line, m_bytes);
    // Both sides are checked before any text is appended, so a failed read leaves no half line in
    // the piece.
    for (const ESide side : {kFirstSide, kSecondSide})
        if (cells.Side(side).eFetch == CPageCache::EFetch::NoMemory)
            throw std::bad_alloc(); // the writing fails for want of memory, not of a file
        else if (cells.Side(side).eFetch != CPageCache::EFetch::Ready)
        {
            m_failedRead = side;
            m_nErrno = errno;
            return false;
        }
    std::string& out = m_file.Text();
    AppendSide(out, kFirstSide, cells.Side(kFirstSide));
    AppendSide(out, kSecondSide, cells.Side(kSecondSide));
    return Written(m_file.EndPiece());
}

void CHexReport::AppendSide(std::string& out, ESide side, const CHexSide& cells) const
{
    out += side == kFirstSide ? "1 " : "2 ";
    if (cells.nAddress >= 0)
        AppendHex(out, static_cast<std::uint64_t>(cells.nAddress), 16);
    else
        out.append(16, ' ');
    out += ' ';
    // Cells without a byte still take their three places, which keeps the character column
    // aligned.
    for (unsigned i = 0; i < m_layout.Width(); ++i)
    {
        const CHexCell& cell = cells.cells[i];
        out += cell.bDiffers ? '*' : ' ';
        if (cell.bByte)
            AppendHex(out, cell.nByte, 2);
        else
            out += "  ";
    }
    out += "  ";
    for (unsigned i = 0; i < m_layout.Width(); ++i)
    {
        const CHexCell& cell = cells.cells[i];
        if (cell.bByte)
            out += EncodeUtf8(HexCharacter(cell.nByte, m_bOem));
        else
            out += ' ';
    }
    // Stops at the side's digit at the latest, so the string cannot run empty.
    while (out.back() == ' ')
        out.pop_back();
    out += '\n';
}

bool CHexReport::Written(bool bWritten)
{
    // The first failure wins: a later one does not replace its errno, nor that of a failed read.
    if (!bWritten && m_nErrno == 0)
        m_nErrno = errno;
    return bWritten;
}
