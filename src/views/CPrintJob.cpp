#include "views/CPrintJob.h"

#include "document/CComparisonState.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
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
// break. They print as the box that stands for every other control character, and the soft hyphen as a
// hyphen.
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
} // namespace

CPrintJob::CPrintJob(const CComparisonState& state, const QPrinter& printer)
    : m_state(state), m_fontPrint(PrintFont()), m_metrics(m_fontPrint, &printer),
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
    for (const CPrintText& text : page.texts)
    {
        const QString cells = CellText(text.strText);
        const double x = text.bAlignRight ? text.nX - m_metrics.horizontalAdvance(cells) : text.nX;
        painter.drawText(QPointF(x, text.nY + ascent), cells);
    }
    painter.restore();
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
