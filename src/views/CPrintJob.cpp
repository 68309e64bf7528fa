#include "views/CPrintJob.h"

#include "document/CComparisonState.h"
#include "reports/ReportLine.h"
#include "views/ControlPictures.h"
#include "views/ListFormat.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace
{
constexpr int kFontHeight = 35; // 3.5 mm

QFont PrintFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(kFontHeight);
    // Should no font answer to the name, the columns still need a fixed pitch.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// On paper every character keeps its one cell. Qt lays out a few characters specially: a tab jumps to a
// tab stop, a line feed, form feed or carriage return takes no room, a soft hyphen shows only at a line
// break. In a path they print as the box that stands for every other control character, and the soft
// hyphen as a hyphen; a record's characters are drawn on their own (PrintCharacters).
QString CellText(const std::string& text)
{
    QString cells = QString::fromUtf8(text);
    for (QChar& c : cells)
    {
        switch (c.unicode())
        {
        case u'\t':
        case u'\n':
        case u'\f':
        case u'\r':
            c = QChar(0x1A);
            break;
        case 0xAD:
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }
    return cells;
}

// Where the two character cells of a record line start, in characters: under their headings.
std::array<int, 2> CharacterColumns(const CRecordLook& look)
{
    std::string headings;
    AppendReportHeadings(headings, look);
    return {static_cast<int>(headings.find("Char. #1")), static_cast<int>(headings.find("Char. #2"))};
}
} // namespace

CPrintJob::CPrintJob(const CComparisonState& state, const QPrinter& printer)
    : m_state(state), m_fontPrint(PrintFont()), m_metrics(m_fontPrint, &printer),
      m_bControlPictures(DrawsControlPictures(m_fontPrint)),
      m_layout(printer.widthMM(), printer.heightMM(),
               static_cast<int>(std::lround(m_metrics.height() + m_metrics.leading())),
               state.m_arrDiscrepancies.size())
{
}

void CPrintJob::PrintPage(QPainter& painter, int nPage) const
{
    const CPrintedPage page = m_layout.Page(nPage, m_state, std::time(nullptr));
    painter.save();
    painter.setFont(m_fontPrint);
    painter.setPen(QPen(Qt::black, 1));
    for (const CPrintRule& rule : page.rules)
        painter.drawLine(QPointF(rule.nLeft, rule.nY), QPointF(rule.nRight, rule.nY));
    const double ascent = m_metrics.ascent();
    const CRecordLook look = LookOf(m_state);
    const std::array<int, 2> columns = CharacterColumns(look);
    for (const CPrintText& text : page.texts)
    {
        QString cells = CellText(text.strText);
        const double x = text.bAlignRight ? text.nX - m_metrics.horizontalAdvance(cells) : text.nX;
        const QPointF origin(x, text.nY + ascent);
        // A gap's line has no characters of its own: its cells are text.
        const CDiscrepancy* record = RecordAt(nPage, text.nY);
        record = record && record->IsGap() ? nullptr : record;
        if (record)
            for (const int column : columns)
                cells[column] = QLatin1Char(' ');
        painter.drawText(origin, cells);
        if (record)
            PrintCharacters(painter, origin, columns, {record->m_nFirstByte, record->m_nSecondByte},
                            look.bOem);
    }
    painter.restore();
}

const CDiscrepancy* CPrintJob::RecordAt(int nPage, int nY) const
{
    const CPrintRect& body = m_layout.Body();
    if (nY < body.nTop || nY >= body.nBottom)
        return nullptr;
    const std::uint64_t row = static_cast<std::uint64_t>(nPage - 1) * m_layout.LinesPerPage() +
                              static_cast<std::uint64_t>((nY - body.nTop) / m_layout.LineHeight());
    return row < m_state.m_arrDiscrepancies.size() ? &m_state.m_arrDiscrepancies[row] : nullptr;
}

// Each character in its own cell: one that the print font lacks comes from another font, whose width
// would move the columns after it; and it shows as in the lists (a control byte by its stand-in).
void CPrintJob::PrintCharacters(QPainter& painter, const QPointF& origin, const std::array<int, 2>& columns,
                                const std::array<std::uint8_t, 2>& bytes, bool bOem) const
{
    const double cell = m_metrics.horizontalAdvance(QLatin1Char(' '));
    for (std::size_t i = 0; i < columns.size(); ++i)
        painter.drawText(origin + QPointF(columns[i] * cell, 0),
                         FormatCharacter(bytes[i], bOem, m_bControlPictures));
}

std::vector<int> CPrintJob::PageSequence(const QPrinter& printer) const
{
    const int count = PageCount();
    int first = 1;
    int last = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        first = std::max(printer.fromPage(), 1);
        last = std::min(printer.toPage() > 0 ? printer.toPage() : count, count);
    }
    std::vector<int> pages;
    for (int page = first; page <= last; ++page)
        pages.push_back(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());

    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    std::vector<int> sequence;
    sequence.reserve(pages.size() * static_cast<std::size_t>(copies));
    if (printer.collateCopies())
    {
        for (int copy = 0; copy < copies; ++copy)
            sequence.insert(sequence.end(), pages.begin(), pages.end());
    }
    else
    {
        for (const int page : pages)
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), page);
    }
    return sequence;
}

void CPrintJob::SetTenthsOfMillimetre(QPainter& painter, double dotsPerInchX, double dotsPerInchY)
{
    painter.scale(dotsPerInchX / 254.0, dotsPerInchY / 254.0);
}
