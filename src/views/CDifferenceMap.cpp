/*
 * Draws the compared range as a narrow vertical strip whose pixel rows are shaded by the number of
 * discrepancies in them, and lets the mouse and keyboard move through the lists from it. The
 * histogram of the store supplies the counts; SpanAt turns a pixel row into buckets and
 * RowOfPosition turns an offset into a pixel row, and painting, tooltips and clicks all rest on
 * these two. Positions are offsets from the start of the compared range, so a file's start address
 * is added for display and subtracted from a record's address. Changes in the store and scrolling
 * of the first list both lead to a repaint.
 */
#include "views/CDifferenceMap.h"

#include "compare/FindRow.h"
#include "document/CComparisonState.h"
#include "document/CountOfBytes.h"
#include "document/GroupThousands.h"
#include "reports/ReportFormat.h"
#include "views/CDiscrepancyList.h"
#include "views/CListPair.h"
#include "views/GapColour.h"
#include "widgets/Contrast.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The marks are 16 pixels wide; beside them, within the border, a gutter on either side holds the frame.
constexpr int kGutter = 2;
// 22 pixels: 16 for the marks, 2 for each gutter and 1 for the border on either side. MapRect
// takes the same parts off again, so the two must change together.
constexpr int kWidth = 16 + 2 * kGutter + 2;
const QColor kDamage(208, 32, 24);
const char* const kSettingKey = "DifferenceMap/Show";

QString Number(std::uint64_t value)
{
    return QString::fromStdString(GroupThousands(value));
}

QString Address(std::uint64_t address)
{
    return QString::fromStdString(FormatXmlAddress(address));
}

QString Discrepancies(std::uint64_t count)
{
    return count == 1 ? QStringLiteral("1 discrepancy") : Number(count) + QStringLiteral(" discrepancies");
}
} // namespace

// The map registers itself with the store here, so state must outlive it; lists is kept by
// reference too and is used by painting and input.
CDifferenceMap::CDifferenceMap(CComparisonState& state, CListPair& lists, QWidget* parent)
    : QWidget(parent), m_state(state), m_lists(lists),
      m_repaint(CListPair::kGrowInterval, [this] { update(); })
{
    setFixedWidth(kWidth);
    // Without tracking, Qt sends move events only while a button is held, which is all that
    // dragging needs.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    // A missing setting counts as shown; only a stored "0" hides the map.
    setVisible(QSettings().value(QLatin1String(kSettingKey), QStringLiteral("1")).toString() !=
               QLatin1String("0"));
    // The frame follows the first list's rows in view.
    CDiscrepancyList& list = m_lists.List(kFirstSide);
    connect(list.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(list.verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { update(); });
    m_state.m_arrDiscrepancies.AddObserver(*this);
}

CDifferenceMap::~CDifferenceMap()
{
    // The store would otherwise go on notifying a destroyed widget.
    m_state.m_arrDiscrepancies.RemoveObserver(*this);
}

// Goes through m_repaint, built with the lists' grow interval, instead of calling update() for the
// change directly.
void CDifferenceMap::OnHistogramChanged()
{
    m_repaint.Request();
}

// The choice is stored at once, and the next map constructed reads it back.
void CDifferenceMap::SetShown(bool shown)
{
    setVisible(shown);
    QSettings().setValue(QLatin1String(kSettingKey), shown ? QStringLiteral("1") : QStringLiteral("0"));
}

// Strip, and through it the whole geometry, starts below this margin, so a new value needs a
// repaint.
void CDifferenceMap::SetTopMargin(int pixels)
{
    m_nTopMargin = pixels;
    update();
}

QRect CDifferenceMap::Strip() const
{
    return rect().adjusted(0, m_nTopMargin, 0, 0);
}

QRect CDifferenceMap::MapRect() const
{
    return Strip().adjusted(1 + kGutter, 1, -1 - kGutter, -1);
}

// Splits the buckets over the pixel rows in integer arithmetic, so that neighbouring rows leave no
// bucket out. With 1000 buckets on 400 rows, row 0 gets buckets 0 to 1 and row 1 gets 2 to 4. With
// 100 buckets on 400 rows, rows 0 to 3 all show bucket 0: end equals first on rows 0 to 2, and
// nothing is then taken off.
CDifferenceMap::CSpan CDifferenceMap::SpanAt(int y) const
{
    const QRect area = MapRect();
    const std::uint64_t buckets = m_state.m_arrDiscrepancies.Histogram().BucketCount();
    const std::uint64_t rows = static_cast<std::uint64_t>(std::max(1, area.height()));
    const int row = y - area.top();
    // First past last stands for no bucket: a y outside the map area, or a histogram without
    // buckets.
    if (buckets == 0 || row < 0 || row >= area.height())
        return {1, 0};
    const auto first = static_cast<std::uint32_t>(static_cast<std::uint64_t>(row) * buckets / rows);
    const auto end = static_cast<std::uint32_t>((static_cast<std::uint64_t>(row) + 1) * buckets / rows);
    return {first, std::max(first, end) - (end > first ? 1 : 0)};
}

std::uint64_t CDifferenceMap::CountOf(const CSpan& span) const
{
    std::uint64_t count = 0;
    for (std::uint32_t bucket = span.nFirst; !span.IsEmpty() && bucket <= span.nLast; ++bucket)
        count += m_state.m_arrDiscrepancies.Histogram().Count(bucket);
    return count;
}

// Scales an offset to the map's height, rounding down: with 400 rows for 1000 bytes, offset 500
// lies 200 rows below the top. An offset equal to the total gives the row just past the area,
// which suits an exclusive end. The total is taken as at least 1 to keep the division defined.
int CDifferenceMap::RowOfPosition(std::uint64_t position) const
{
    const QRect area = MapRect();
    const double total = static_cast<double>(
        std::max<std::uint64_t>(1, m_state.m_arrDiscrepancies.Histogram().Layout().nTotal));
    return area.top() + static_cast<int>(static_cast<double>(position) * area.height() / total);
}

QString CDifferenceMap::TipText(int y) const
{
    const CDiscrepancyHistogram& histogram = m_state.m_arrDiscrepancies.Histogram();
    const CSpan span = SpanAt(y);
    if (span.IsEmpty())
        return QString();
    const CDifferenceStats& stats = histogram.Stats();
    const CHistogramLayout& layout = histogram.Layout();
    const std::uint64_t from = layout.BucketStart(span.nFirst);
    // The last offset of the span, inclusive. For the last bucket this asks the layout for the
    // start of the one after it.
    const std::uint64_t to = layout.BucketStart(span.nLast + 1) - 1;
    QString text = QStringLiteral("Runs of discrepancies: %1\nLongest run: %2\nOne-bit discrepancies: %3\n\n")
                       .arg(Number(stats.nRuns), QString::fromStdString(CountOfBytes(stats.nLongest)),
                            Number(stats.nOneBit));
    // When both ranges start at the same address, one pair of addresses serves both files.
    if (layout.nFirstStart == layout.nSecondStart)
        text += QStringLiteral("%1 - %2\n")
                    .arg(Address(layout.nFirstStart + from), Address(layout.nFirstStart + to));
    else
        text += QStringLiteral("First file %1 - %2\nSecond file %3 - %4\n")
                    .arg(Address(layout.nFirstStart + from), Address(layout.nFirstStart + to),
                         Address(layout.nSecondStart + from), Address(layout.nSecondStart + to));
    // Only the start of the span is tested, so a span that was compared in part still shows its
    // count.
    if (from >= histogram.Compared())
        return text + QStringLiteral("not compared");
    const std::uint64_t count = CountOf(span);
    text += count == 0 ? QStringLiteral("no discrepancies") : Discrepancies(count);
    const CGapCount gaps = GapsIn(from, to);
    if (gaps.nGaps != 0)
        text += QStringLiteral(", gaps: %1 (%2)")
                    .arg(Number(gaps.nGaps), QString::fromStdString(CountOfBytes(gaps.nBytes)));
    return text;
}

// The gaps of the store that the first range's offsets from to to reach: the bytes the first file holds
// there, or a place there where the second file holds bytes.
CDifferenceMap::CGapCount CDifferenceMap::GapsIn(std::uint64_t from, std::uint64_t to) const
{
    const std::uint64_t start = m_state.m_arrDiscrepancies.Histogram().Layout().nFirstStart;
    CGapCount count;
    for (const std::uint32_t row : m_state.m_arrDiscrepancies.GapRows())
    {
        const CDiscrepancy& record = m_state.m_arrDiscrepancies[row];
        const std::uint64_t at = record.m_nFirstAddress - start;
        // A gap that is not in the first file has no length there; it counts as one byte so that
        // the overlap test can hit its place.
        const std::uint64_t length = record.m_eGap == EGap::InFirst ? record.GapLength() : 1;
        // The gap's end is exclusive and to is inclusive. For offsets 100 to 199, a gap of 10
        // bytes at 90 ends at 100 and is left out; one of 11 bytes is counted.
        if (at <= to && at + length > from)
        {
            ++count.nGaps;
            // The whole gap is added, even when only part of it lies within the span.
            count.nBytes += record.GapLength();
        }
    }
    return count;
}

// Finds the first record at or after the start of the span, which may lie beyond the span: a click
// on an empty stretch leads to the next discrepancy below. Returns -1 when the span is empty or
// the list has no such row.
int CDifferenceMap::RowAt(int y) const
{
    const CSpan span = SpanAt(y);
    CDiscrepancyList& list = m_lists.List(kFirstSide);
    if (span.IsEmpty() || list.RowCount() == 0)
        return -1;
    const CHistogramLayout& layout = m_state.m_arrDiscrepancies.Histogram().Layout();
    const int row = FindRowAtOrAfter(m_state.m_arrDiscrepancies, kFirstSide,
                                     layout.nFirstStart + layout.BucketStart(span.nFirst));
    return row < list.RowCount() ? row : -1;
}

void CDifferenceMap::mousePressEvent(QMouseEvent* event)
{
    // The -1 of RowAt is passed on as it is, so GoToRow has to accept it; the same holds while
    // dragging.
    if (event->button() == Qt::LeftButton)
        m_lists.GoToRow(RowAt(event->position().toPoint().y()));
}

void CDifferenceMap::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        m_lists.GoToRow(RowAt(event->position().toPoint().y()));
}

// Where a click finds no row, the release shows the tooltip (a press would hide it at once).
void CDifferenceMap::mouseReleaseEvent(QMouseEvent* event)
{
    const int y = event->position().toPoint().y();
    if (event->button() == Qt::LeftButton && RowAt(y) < 0)
        ShowTip(y, event->globalPosition().toPoint());
}

// An empty text also takes down a tip that is still showing. The conversion to rich text without
// wrapping keeps each line of the tip in one piece.
void CDifferenceMap::ShowTip(int y, const QPoint& global)
{
    const QString text = TipText(y);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), this);
}

bool CDifferenceMap::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    ShowTip(help->pos().y(), help->globalPos());
    return true;
}

// Moves the selection of the first list by the usual keys. Up on the first row gives -1 and Down
// on the last gives the row count; such values are left to SelectRow.
void CDifferenceMap::keyPressEvent(QKeyEvent* event)
{
    CDiscrepancyList& list = m_lists.List(kFirstSide);
    const int rows = list.RowCount();
    const bool bCurrent = list.currentIndex().isValid();
    const int current = bCurrent ? list.currentIndex().row() : 0;
    // The rows that fit in the list's viewport, at least 1; the inner maximum prevents a division
    // by zero when row 0 has no height.
    const int page = std::max(1, list.viewport()->height() / std::max(1, list.rowHeight(0)));
    int row = -1;
    switch (event->key())
    {
    case Qt::Key_Up:
    case Qt::Key_Left:
        row = current - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        // Without a current row, Down starts at the first row instead of skipping it.
        row = bCurrent ? current + 1 : 0;
        break;
    case Qt::Key_PageUp:
        row = std::max(0, current - page);
        break;
    case Qt::Key_PageDown:
        row = std::min(rows - 1, current + page);
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = rows - 1;
        break;
    default:
        // Keys not used here go to the base class, which decides whether the event is accepted.
        QWidget::keyPressEvent(event);
        return;
    }
    m_lists.SelectRow(row);
    event->accept();
}

// The border's colour tells whether the map has the focus, so gaining or losing it needs a
// repaint.
void CDifferenceMap::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CDifferenceMap::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// Paints in layers, later ones over earlier ones: border and background, marks, grey for what was
// not compared, gaps, and the frame of the rows in view.
void CDifferenceMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = MapRect();
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    // The outline drawn by a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the -1.
    painter.drawRect(Strip().adjusted(0, 0, -1, -1));
    const QColor base = palette().color(QPalette::Base);
    painter.fillRect(Strip().adjusted(1, 1, -1, -1), base);
    const CDiscrepancyHistogram& histogram = m_state.m_arrDiscrepancies.Histogram();
    if (histogram.IsEmpty())
        return;
    // All rows are counted before any is painted, because the shading is relative to the largest
    // count.
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(std::max(0, area.height())));
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = CountOf(SpanAt(area.top() + static_cast<int>(i)));
    const std::uint64_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        if (counts[i] == 0)
            continue;
        // At least a third of the colour, so that one discrepancy among millions shows.
        const double t = 1.0 / 3 + 2.0 / 3 * std::log1p(static_cast<double>(counts[i])) /
                                       std::log1p(static_cast<double>(most));
        painter.fillRect(area.left(), area.top() + static_cast<int>(i), area.width(), 1,
                         Mixed(base, kDamage, t));
    }
    // A pixel row that holds any compared byte keeps its shading: a run that stopped early greys only
    // the rows it did not reach, however little of the range it compared.
    const std::uint64_t nCompared = histogram.Compared();
    // Zero is handled apart because nCompared - 1 would wrap around. With a single byte compared,
    // the grey starts at the second pixel row.
    const int compared = nCompared == 0 ? area.top() : RowOfPosition(nCompared - 1) + 1;
    if (compared < area.bottom() + 1 && nCompared < histogram.Layout().nTotal)
        painter.fillRect(QRect(area.left(), compared, area.width(), area.bottom() + 1 - compared),
                         palette().color(QPalette::Window).darker(110));
    PaintGaps(painter);
    PaintFrame(painter);
}

// Each gap of the store at its place in the first file, at least a pixel row high: the bytes the first
// file holds, or where the first file goes on past the bytes the second holds.
void CDifferenceMap::PaintGaps(QPainter& painter) const
{
    const QRect area = MapRect();
    const std::uint64_t start = m_state.m_arrDiscrepancies.Histogram().Layout().nFirstStart;
    // Gaps take only the right half of the strip, so the marks beside them stay visible.
    const int left = area.left() + area.width() / 2;
    for (const std::uint32_t row : m_state.m_arrDiscrepancies.GapRows())
    {
        const CDiscrepancy& record = m_state.m_arrDiscrepancies[row];
        const std::uint64_t from = record.m_nFirstAddress - start;
        const std::uint64_t length = record.m_eGap == EGap::InFirst ? record.GapLength() : 0;
        const int top = RowOfPosition(from);
        // A gap of 100 bytes at offset 500000 of 1000000, on 400 rows, starts and ends in row 200;
        // the maximum still gives it one row.
        const int bottom = std::max(top + 1, RowOfPosition(from + length));
        painter.fillRect(left, top, area.right() + 1 - left, bottom - top, kGapColour);
    }
}

// The rows in view of the first list, from the first one's address to past the last one's: a bar in
// each gutter, so that no mark is ever covered, however few rows the map has.
void CDifferenceMap::PaintFrame(QPainter& painter) const
{
    CDiscrepancyList& list = m_lists.List(kFirstSide);
    const int rows = list.RowCount();
    if (rows == 0)
        return;
    const int top = std::max(0, list.rowAt(0));
    int bottom = list.rowAt(list.viewport()->height() - 1);
    // No row at the bottom edge of the viewport means that the list ends above it, so its last row
    // is the last in view.
    if (bottom < 0)
        bottom = rows - 1;
    const CDiscrepancyArray& store = m_state.m_arrDiscrepancies;
    const std::uint64_t start = m_state.m_arrDiscrepancies.Histogram().Layout().nFirstStart;
    // A row number of the list serves directly as an index into the store.
    const int y1 = RowOfPosition(store[static_cast<std::size_t>(top)].m_nFirstAddress - start);
    // At least 4 pixels, so that a few rows of a large range still give a visible bar. The height
    // below is cut at the map's end: a bar starting 2 pixels above it is 2 pixels high.
    const int y2 =
        std::max(y1 + 4, RowOfPosition(store[static_cast<std::size_t>(bottom)].m_nFirstAddress - start + 1));
    const QRect area = MapRect();
    const int height = std::min(y2, area.bottom() + 1) - y1;
    const QColor colour = palette().color(QPalette::Highlight);
    painter.fillRect(area.left() - kGutter, y1, kGutter, height, colour);
    painter.fillRect(area.right() + 1, y1, kGutter, height, colour);
}
