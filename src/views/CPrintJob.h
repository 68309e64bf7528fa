#pragma once

#include "reports/CPrintLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <array>
#include <cstdint>
#include <vector>

class CComparisonState;
struct CDiscrepancy;
class QPainter;
class QPrinter;

// One print job or preview of the discrepancy store, prepared when it starts: the print font ("Courier
// New" 3.5 mm high; fontconfig gives Liberation Mono, which has its metrics) and the page layout from
// the printer's printable area in millimetres and the font's line height (height plus external
// leading). PrintPage draws one page on a painter whose origin is the top left of the printable area
// and whose unit is 0.1 mm; it formats that page's records from the store and the display settings as
// they are at that moment, each byte's character as the lists show it (FormatCharacter) and drawn in its
// own cell. The state must outlive the job.
class CPrintJob
{
public:
    CPrintJob(const CComparisonState& state, const QPrinter& printer);

    const CPrintLayout& Layout() const { return m_layout; }
    int PageCount() const { return m_layout.PageCount(); }

    void PrintPage(QPainter& painter, int nPage) const;

    // The pages a printer's settings ask for, in printing order: its page range (all pages when it has
    // none) within the job's pages, first or last page first, and as many copies as the printer does
    // not make itself, collated or not.
    std::vector<int> PageSequence(const QPrinter& printer) const;

    // Makes one painter unit 0.1 mm on a device of the given resolution.
    static void SetTenthsOfMillimetre(QPainter& painter, double dotsPerInchX, double dotsPerInchY);

private:
    // The record whose line is printed at nY of page nPage, or none (a header or footer line).
    const CDiscrepancy* RecordAt(int nPage, int nY) const;
    // Draws a record's two characters in the cells that start at columns (in characters) of the line
    // drawn at origin, which leaves them blank.
    void PrintCharacters(QPainter& painter, const QPointF& origin, const std::array<int, 2>& columns,
                         const std::array<std::uint8_t, 2>& bytes, bool bOem) const;

    const CComparisonState& m_state;
    QFont m_fontPrint;
    QFontMetricsF m_metrics;
    bool m_bControlPictures; // the print font draws them
    CPrintLayout m_layout;
};
