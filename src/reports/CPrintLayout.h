#pragma once

#include "reports/CRecordLook.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A rectangle in 0.1 mm, its edges as distances from the left and from the top of the printable area.
struct CPrintRect
{
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
};

// One text of a printed page: its left end (or, with bAlignRight, its right end) at nX and its top at
// nY, in 0.1 mm from the top left of the printable area, y growing down. UTF-8.
struct CPrintText
{
    int nX = 0;
    int nY = 0;
    std::string strText;
    bool bAlignRight = false;
};

// A horizontal line from nLeft to nRight at nY, in the same units.
struct CPrintRule
{
    int nLeft = 0;
    int nRight = 0;
    int nY = 0;
};

// What one printed page holds: the header (both paths, the line that says how a run that did not complete
// ended, a rule, the headings), its own discrepancy lines
// and the footer (a rule, the date and time, "Page %d of %d").
struct CPrintedPage
{
    std::vector<CPrintText> texts;
    std::vector<CPrintRule> rules;
};

class CComparisonState;

// The page layout of the printed discrepancy table, in 0.1 mm. From the printable width and height in
// millimetres and the print font's line height (in 0.1 mm, above 0) it computes the body inside margins of
// 20 mm left and right, 35 mm at the top and 25 mm at the bottom, the lines per page (as many as fit, at
// least one) and the pages that nRecordCount records take (none for none). Page() lays out one page from
// the store as it is when called, formatting only that page's records; it draws nothing.
class CPrintLayout
{
public:
    CPrintLayout(int nWidthMm, int nHeightMm, int nLineHeight, std::uint64_t nRecordCount);

    const CPrintRect& Body() const { return m_rectBody; }
    int LineHeight() const { return m_nLineHeight; }
    int LinesPerPage() const { return m_nLinesPerPage; }
    int PageCount() const { return m_nPageCount; }

    // Page nPage (1-based) of the job: the records of state's store from (nPage - 1) x LinesPerPage() on,
    // as many as fit and exist, with the look of the records (LookOf) and the paths as they are now; now
    // is the time the footer shows.
    CPrintedPage Page(int nPage, const CComparisonState& state, std::time_t now) const;

private:
    void AppendHeader(CPrintedPage& page, const CComparisonState& state, const CRecordLook& look) const;
    void AppendFooter(CPrintedPage& page, int nPage, std::time_t now) const;

    CPrintRect m_rectBody;
    int m_nLineHeight;
    int m_nLinesPerPage;
    int m_nPageCount;
};
