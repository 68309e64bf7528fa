/*
 * Computes where the texts and rules of a printed page go, without drawing them. The constructor
 * fixes the body rectangle, the lines per page and the page count; Page then places the header
 * upwards from the body's top, the records downwards inside it and the footer below its bottom.
 * The page count comes from the record count given at construction, while the rows come from the
 * store at the time of the call, so the store should stay unchanged during a job.
 */
#include "reports/CPrintLayout.h"

#include "document/CComparisonState.h"
#include "platform/LocalTime.h"
#include "reports/ReportLine.h"

#include <algorithm>

namespace
{
// Header and footer are placed in these margins, the header up to six line heights above the body
// and the footer up to two below it, so changing a margin changes the room they have.
constexpr int kMarginLeft = 200;
constexpr int kMarginTop = 350;
constexpr int kMarginRight = 200;
constexpr int kMarginBottom = 250;

// Positions are distances from the top of the printable area.
void Place(CPrintedPage& page, int x, int y, std::string text, bool bAlignRight = false)
{
    page.texts.push_back({x, y, std::move(text), bAlignRight});
}

void Rule(CPrintedPage& page, int left, int right, int y)
{
    page.rules.push_back({left, right, y});
}
} // namespace

// Millimetres become tenths: 210 x 297 gives a right edge of 1900 and a bottom of 2720, a body
// 2370 high, which holds 59 lines of height 40. nLineHeight is a divisor and must not be 0.
CPrintLayout::CPrintLayout(int nWidthMm, int nHeightMm, int nLineHeight, std::uint64_t nRecordCount)
    : m_rectBody{kMarginLeft, kMarginTop, 10 * nWidthMm - kMarginRight, 10 * nHeightMm - kMarginBottom},
      m_nLineHeight(nLineHeight)
{
    // A paper too small for one line still prints: one line per page rather than a division by zero.
    m_nLinesPerPage = std::max((m_rectBody.nBottom - m_rectBody.nTop) / m_nLineHeight, 1);
    const std::uint64_t lines = static_cast<std::uint64_t>(m_nLinesPerPage);
    // Rounds up: at 59 lines per page, 60 records give 118 / 59 = 2 pages, and 0 records give 58 /
    // 59 = 0.
    m_nPageCount = static_cast<int>((nRecordCount + lines - 1) / lines);
}

CPrintedPage CPrintLayout::Page(int nPage, const CComparisonState& state, std::time_t now) const
{
    const CDiscrepancyArray& records = state.m_arrDiscrepancies;
    const CRecordLook look = LookOf(state);
    CPrintedPage page;
    AppendHeader(page, state, look);
    const int x = m_rectBody.nLeft;
    int y = m_rectBody.nTop;
    // A page number below 1 is taken as page 1 instead of wrapping to a huge index; the cast comes
    // first so that the product is computed in 64 bits.
    const std::uint64_t first = static_cast<std::uint64_t>(std::max(nPage - 1, 0)) * m_nLinesPerPage;
    // Cuts the last page short; for a page past the store the loop does not run and the page has
    // just its header and footer.
    const std::uint64_t end = std::min<std::uint64_t>(first + m_nLinesPerPage, records.size());
    for (std::uint64_t i = first; i < end; ++i)
    {
        std::string line;
        AppendReportCells(line, records[i], look);
        Place(page, x, y, std::move(line));
        y += m_nLineHeight;
    }
    AppendFooter(page, nPage, now);
    return page;
}

void CPrintLayout::AppendHeader(CPrintedPage& page, const CComparisonState& state,
                                const CRecordLook& look) const
{
    // Offsets count line heights up from the body. The end note has its own place at 4, left empty
    // after a completed run, so the paths do not move.
    const int x = m_rectBody.nLeft;
    const int y = m_rectBody.nTop;
    const int lh = m_nLineHeight;
    std::string headings;
    AppendReportHeadings(headings, look);
    Place(page, x, y - 2 * lh, std::move(headings));
    Rule(page, x, m_rectBody.nRight, y - 3 * lh);
    // Every page of a run that did not complete says so, under the paths.
    if (!look.strEndNote.empty())
        Place(page, x, y - 4 * lh, look.strEndNote);
    Place(page, x, y - 5 * lh, "File #2 - " + state.Slot(kSecondSide).m_strPath);
    Place(page, x, y - 6 * lh, "File #1 - " + state.Slot(kFirstSide).m_strPath);
}

void CPrintLayout::AppendFooter(CPrintedPage& page, int nPage, std::time_t now) const
{
    const int x = m_rectBody.nLeft;
    const int y = m_rectBody.nBottom;
    const int lh = m_nLineHeight;
    Rule(page, x, m_rectBody.nRight, y + lh);
    Place(page, x, y + 2 * lh, FormatLocalTime(now));
    // Right-aligned, so x is where the text ends and a longer page number grows to the left.
    Place(page, m_rectBody.nRight, y + 2 * lh,
          "Page " + std::to_string(nPage) + " of " + std::to_string(m_nPageCount), true);
}
