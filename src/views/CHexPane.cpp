/*
 * Paints one file's bytes as lines of address, hexadecimal and characters, and turns keys, wheel
 * and mouse into cursor moves, scrolling and copying. The context owns the layout, the top line
 * and the byte cache, so the pane never scrolls by itself: input goes to SetTopLine or SelectRow
 * of the context, and Follow brings the scroll bars and the picture back in line with it.
 * ColumnsFor gives the horizontal positions for painting and for hit tests alike, so both must
 * keep using it. The pane's own state is the cursor and the anchor, both file addresses, from
 * which Selection derives the marked range.
 */
#include "views/CHexPane.h"

#include "compare/FindRow.h"
#include "document/CComparisonState.h"
#include "document/CMessage.h"
#include "document/CScrollScale.h"
#include "views/CHexContext.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <limits>

namespace
{
// In pixels, on both sides of a line; the focus outline is drawn inside this strip, so it needs
// room for a pen two pixels wide.
constexpr int kMargin = 4;
// Sixteen hexadecimal digits hold any 64-bit address, so the columns never shift as addresses
// grow.
constexpr int kAddressDigits = 16;
// The shade of a differing byte: the lists' marker ball, with dark text on it in any palette.
const QColor kDifferShade(0xff, 0xa7, 0x33);
const QColor kDifferText(0x20, 0x10, 0x00);
// At most this many bytes are copied as text.
constexpr std::uint64_t kMaxCopyBytes = 1 << 20;

// The desktop's fixed-pitch font; when a theme names one that is not, a monospace family: the columns
// need every character one cell wide.
QFont FixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFont holds only what was asked for; QFontInfo tells what the system really matched, so the
    // test has to go through it.
    if (!QFontInfo(font).fixedPitch())
    {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

// Pads with zeros on the left but never cuts: 0x1F with 4 digits gives 001F, with 1 digit 1F. The
// upper-casing is needed because arg writes the letters of base 16 in lower case.
QString Hex(std::uint64_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
} // namespace

CHexPane::CHexPane(CHexContext& context, ESide side, QWidget* parent)
    : QAbstractScrollArea(parent), m_context(context), m_nSide(side)
{
    setFont(FixedPitchFont());
    // Measured here as well as in event, so that the cell size is right even when setFont changes
    // nothing and no FontChange event arrives.
    MeasureFont();
    setFocusPolicy(Qt::StrongFocus);
    // A pane narrower than its line scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void CHexPane::MeasureFont()
{
    // The glyphs and both cell sizes must come from the same font, so they are set together. The
    // sizes are at least 1 because VisibleLines and AddressAt divide by them.
    m_glyphs.SetFont(font());
    m_nCharWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    m_nLineHeight = std::max(1, fontMetrics().height());
}

// Address, two blanks, the bytes three characters each with one more between groups of eight, two
// blanks, the characters.
CHexPane::CColumns CHexPane::ColumnsFor(unsigned width, int charWidth)
{
    CColumns columns;
    // For 16 bytes and characters 8 pixels wide: nHex is 4 + 18 * 8 = 148, hexChars is 48 + 2 - 1
    // = 49, nChars is 148 + 51 * 8 = 556 and nEnd is 556 + 128 + 4 = 688, the viewport width that
    // such a line needs.
    columns.nHex = kMargin + (kAddressDigits + 2) * charWidth;
    const int hexChars = static_cast<int>(3 * width + width / 8 - 1);
    columns.nChars = columns.nHex + (hexChars + 2) * charWidth;
    columns.nEnd = columns.nChars + static_cast<int>(width) * charWidth + kMargin;
    return columns;
}

int CHexPane::HexCellLeft(unsigned cell) const
{
    // The term cell / 8 adds the extra blank between groups: cell 7 begins 21 characters after
    // nHex, cell 8 begins 25 after it, not 24. PaintLine uses the same formula as its index into
    // the hexadecimal text, so the two must change together.
    return ColumnsFor(m_context.Layout().Width(), CharWidth()).nHex +
           static_cast<int>(3 * cell + cell / 8) * CharWidth();
}

unsigned CHexPane::FittingWidth() const
{
    // Tried from the widest down, so the first that fits is the answer. Eight is returned without
    // a test; Follow then gives the horizontal bar a range for what does not fit.
    for (const unsigned width : {32U, 16U})
        if (ColumnsFor(width, CharWidth()).nEnd <= viewport()->width())
            return width;
    return 8;
}

int CHexPane::VisibleLines() const
{
    // A line cut off at the bottom is not counted, though paintEvent draws it. The minimum of 1
    // keeps the page step and the scrolling in MoveCursor meaningful in a very low pane.
    return std::max(1, viewport()->height() / LineHeight());
}

CScrollScale CHexPane::Scale() const
{
    // Built afresh from the last top line at each use, so that Follow, which turns a line into a
    // bar value, and scrollContentsBy, which turns it back, agree on the scale.
    return CScrollScale(m_context.LastTopLine());
}

void CHexPane::Follow()
{
    const CScrollScale scale = Scale();
    // Setting the range or the value below can call scrollContentsBy at once. Without this flag
    // the scaled bar value would be turned back into a line and sent to the context as if someone
    // had scrolled, and could move the top line in a large file.
    m_bFollowing = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, scale.Maximum());
    // When one step of the bar stands for more lines than the pane shows, the quotient is 0; the
    // page step then stays at 1.
    bar->setPageStep(std::max<int>(1, static_cast<int>(VisibleLines() / scale.Step())));
    bar->setValue(scale.ValueOf(m_context.TopLine()));
    QScrollBar* across = horizontalScrollBar();
    const int lineWidth = ColumnsFor(m_context.Layout().Width(), CharWidth()).nEnd;
    // The range is what sticks out of the viewport: a line of 688 pixels in a viewport of 600
    // gives 0 to 88, and a line that fits gives 0 to 0, which hides the bar.
    across->setRange(0, std::max(0, lineWidth - viewport()->width()));
    across->setPageStep(std::max(1, viewport()->width()));
    across->setSingleStep(CharWidth());
    m_bFollowing = false;
    viewport()->update();
}

void CHexPane::FileChanged()
{
    // Both are addresses in the previous file and mean nothing in the next one, so they go before
    // the context forgets its bytes.
    m_cursor.reset();
    m_anchor.reset();
    m_context.ForgetBytes();
}

void CHexPane::scrollContentsBy(int dx, int dy)
{
    // The base class is not called and no pixels are moved. A sideways scroll only needs a
    // repaint, since paintEvent shifts the painter by the bar's value; a vertical one goes through
    // the context, so that the other pane scrolls too.
    if (dx != 0)
        viewport()->update();
    if (!m_bFollowing && dy != 0)
        m_context.SetTopLine(Scale().PositionOf(verticalScrollBar()->value()));
}

void CHexPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The width is shared by both panes, so the context has to choose it again rather than this
    // pane alone.
    m_context.UpdateWidth();
}

void CHexPane::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // From here on x counts from the line's left edge, not the viewport's. AddressAt adds the same
    // offset to a mouse point, and PaintFocus and PaintNotice undo the shift because they draw
    // relative to the viewport.
    painter.translate(-horizontalScrollBar()->value(), 0);
    const CHexLayout& layout = m_context.Layout();
    if (m_context.NoMemory())
        return PaintNotice(painter, MakeMessage(EMessage::NoMemoryToCompare).strText);
    const int height = LineHeight();
    const int current = m_context.CurrentRow();
    // With no current row this stays -1. A line may begin at a negative address and so contain -1,
    // but PaintLine frames only cells that hold a byte.
    std::int64_t currentAddress = -1;
    if (current >= 0)
    {
        const CDiscrepancy& record = m_context.State().m_arrDiscrepancies[static_cast<std::size_t>(current)];
        currentAddress = static_cast<std::int64_t>(m_nSide == kFirstSide ? record.m_nFirstAddress
                                                                         : record.m_nSecondAddress);
    }
    // One more than the whole lines, for the part of a line at the bottom: 100 pixels at 18 a line
    // hold 5 whole lines, and the sixth starts at 90.
    const int lines = viewport()->height() / height + 1;
    for (int i = 0; i < lines; ++i)
    {
        const std::uint64_t line = m_context.TopLine() + static_cast<std::uint64_t>(i);
        if (line >= layout.LineCount())
            break;
        // A failed fetch may turn up after some lines have been painted. PaintNotice erases the
        // viewport first, so the message replaces them instead of lying over them.
        const CHexSide side = m_context.Line(line).Side(m_nSide);
        if (side.eFetch == CPageCache::EFetch::Failed)
            return PaintNotice(painter, "Cannot read the file");
        if (side.eFetch == CPageCache::EFetch::NoMemory)
            return PaintNotice(painter, MakeMessage(EMessage::NoMemoryToCompare).strText);
        PaintLine(painter, side, i * height,
                  currentAddress >= side.nAddress && currentAddress < side.nAddress + layout.Width(),
                  currentAddress);
    }
    PaintFocus(painter);
}

// The focus: an outline in the highlight colour along the viewport's edges, in the margin of the lines.
void CHexPane::PaintFocus(QPainter& painter) const
{
    if (!hasFocus())
        return;
    // Without the reset the outline would move away with a sideways scroll. The rectangle is drawn
    // one pixel inside the edge so that the pen of two pixels is not clipped by half.
    painter.resetTransform();
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
}

// In place of the lines: why they cannot be shown.
void CHexPane::PaintNotice(QPainter& painter, const std::string& text) const
{
    // The text is centred in the viewport, whatever the sideways scroll.
    painter.resetTransform();
    painter.eraseRect(viewport()->rect());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter, QString::fromStdString(text));
}

void CHexPane::PaintLine(QPainter& painter, const CHexSide& side, int y, bool bCurrentLine,
                         std::int64_t currentAddress) const
{
    const CHexLayout& layout = m_context.Layout();
    const unsigned width = layout.Width();
    // Before any comparison nothing is outside its range.
    const bool bRange = layout.Range().nTotal > 0;
    const int cw = CharWidth();
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const CColumns columns = ColumnsFor(width, cw);
    const QPalette& colours = palette();
    const QColor text = colours.color(QPalette::Text);
    const QColor grey = colours.color(QPalette::Disabled, QPalette::Text);
    // A line of blank cells faces a gap's bytes in the other file: the address would be the next line's.
    const bool bBlank =
        side.eFetch == CPageCache::EFetch::Ready &&
        std::none_of(side.cells.begin(), side.cells.end(), [](const CHexCell& cell) { return cell.bByte; });
    // A line that begins before the file's start or after its end shows no address.
    if (!bBlank && side.nAddress >= 0 && side.nAddress < static_cast<std::int64_t>(layout.Size(m_nSide)))
    {
        painter.setPen(text);
        m_glyphs.Draw(painter, QPointF(kMargin, y + ascent),
                      Hex(static_cast<std::uint64_t>(side.nAddress), kAddressDigits), cw);
    }
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> selection = Selection();
    const bool bOem = m_context.State().m_bOemDecode;
    // The line's text at once, drawn in runs of one colour: a text call per cell would cost most of the
    // paint.
    QString hex(static_cast<qsizetype>(3 * width + width / 8), QLatin1Char(' '));
    QString chars(static_cast<qsizetype>(width), QLatin1Char(' '));
    std::array<QColor, CHexLayout::kMaxWidth> pens;
    static const char kDigits[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < width; ++i)
    {
        const CHexCell& cell = side.cells[i];
        // A blank cell takes over the colour of the cell before it, so it does not break a run of
        // one colour into two text calls.
        pens[i] = i > 0 ? pens[i - 1] : text;
        if (!cell.bByte)
            continue;
        const std::int64_t address = side.nAddress + i;
        const bool bSelected = selection && static_cast<std::uint64_t>(address) >= selection->first &&
                               static_cast<std::uint64_t>(address) <= selection->second;
        pens[i] = cell.bCompared || !bRange ? text : grey;
        if (bSelected || cell.bDiffers)
        {
            // The selection wins over the mark of a difference, for the shade here and for the
            // text colour below. The rectangles are filled while the text is only collected, so
            // that the runs drawn later lie on top of them.
            const QColor shade = bSelected ? colours.color(QPalette::Highlight) : kDifferShade;
            painter.fillRect(HexCellLeft(i), y, 2 * cw, height, shade);
            painter.fillRect(columns.nChars + static_cast<int>(i) * cw, y, cw, height, shade);
            pens[i] = bSelected ? colours.color(QPalette::HighlightedText) : kDifferText;
        }
        // The character index of the cell, by the same rule as HexCellLeft. The byte's high half
        // goes first: 0x3F sets 3 at this place and F at the next.
        const auto at = static_cast<qsizetype>(3 * i + i / 8);
        hex[at] = QLatin1Char(kDigits[cell.nByte >> 4]);
        hex[at + 1] = QLatin1Char(kDigits[cell.nByte & 0xF]);
        chars[i] = QChar(static_cast<char16_t>(HexCharacter(cell.nByte, bOem)));
    }
    for (unsigned first = 0, last = 0; first < width; first = last)
    {
        // Finds the end of the run that starts at first; last is one past it, and the outer loop
        // goes on from there.
        for (last = first + 1; last < width && pens[last] == pens[first]; ++last)
        {
        }
        painter.setPen(pens[first]);
        const auto from = static_cast<qsizetype>(3 * first + first / 8);
        // Ends after the second digit of the run's last cell. For cells 8 and 9, from is 25 and to
        // is 27 + 1 + 2 = 30, which gives five characters: two digits, a blank, two digits.
        const auto to = static_cast<qsizetype>(3 * (last - 1) + (last - 1) / 8 + 2);
        m_glyphs.Draw(painter, QPointF(HexCellLeft(first), y + ascent), hex.mid(from, to - from), cw);
        m_glyphs.Draw(painter, QPointF(columns.nChars + static_cast<int>(first) * cw, y + ascent),
                      chars.mid(first, static_cast<qsizetype>(last - first)), cw);
    }
    // Frames come last, in a loop of their own, because they reach into the neighbouring cells and
    // would be covered by shades or text drawn after them.
    for (unsigned i = 0; i < width; ++i)
    {
        const std::int64_t address = side.nAddress + i;
        const QRect hexBox(HexCellLeft(i), y, 2 * cw, height);
        // Only a cell that holds a byte is framed: the blank cells facing a gap have no address.
        if (bCurrentLine && address == currentAddress && side.cells[i].bByte)
        {
            painter.setPen(QPen(text, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(hexBox.adjusted(-1, 1, 1, -1));
            painter.drawRect(columns.nChars + static_cast<int>(i) * cw, y + 1, cw, height - 2);
        }
        if (m_cursor && address == *m_cursor && hasFocus())
        {
            painter.setPen(QPen(text, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(hexBox.adjusted(-2, 0, 2, -1));
        }
    }
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> CHexPane::Selection() const
{
    // After a plain click cursor and anchor are equal, which counts as no selection; CopiedRange
    // then falls back to the cursor byte.
    if (!m_cursor || !m_anchor || *m_cursor == *m_anchor)
        return std::nullopt;
    // The cursor may stand before the file's start or after its end, since MoveCursor limits it by
    // whole lines, so the range is cut to real bytes. In a file of 100 bytes an anchor at 90 and a
    // cursor at 111 give 90 to 99. An empty file gives last = -1, and so no selection.
    const std::int64_t size = static_cast<std::int64_t>(m_context.Layout().Size(m_nSide));
    const std::int64_t first = std::max<std::int64_t>(0, std::min(*m_cursor, *m_anchor));
    const std::int64_t last = std::min(size - 1, std::max(*m_cursor, *m_anchor));
    if (first > last)
        return std::nullopt;
    return std::pair(static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last));
}

std::optional<std::int64_t> CHexPane::AddressAt(const QPoint& shown) const
{
    // From viewport to line coordinates, the reverse of the shift in paintEvent.
    const QPoint point = shown + QPoint(horizontalScrollBar()->value(), 0);
    const CHexLayout& layout = m_context.Layout();
    const int cw = CharWidth();
    const CColumns columns = ColumnsFor(layout.Width(), cw);
    const std::uint64_t line =
        m_context.TopLine() + static_cast<std::uint64_t>(std::max(0, point.y()) / LineHeight());
    if (line >= layout.LineCount())
        return std::nullopt;
    // Stays -1 when the point hits no cell. Each hexadecimal cell takes in the blank after it,
    // three characters in all, but the extra blank between two groups belongs to neither
    // neighbour.
    int cell = -1;
    if (point.x() >= columns.nChars && point.x() < columns.nChars + static_cast<int>(layout.Width()) * cw)
        cell = (point.x() - columns.nChars) / cw;
    else
        for (unsigned i = 0; i < layout.Width(); ++i)
            if (point.x() >= HexCellLeft(i) && point.x() < HexCellLeft(i) + 3 * cw)
                cell = static_cast<int>(i);
    if (cell < 0 || static_cast<unsigned>(cell) >= layout.LineBytes(line, m_nSide))
        return std::nullopt; // a blank cell: the other file's gap, or past a piece's end
    // The cell index can simply be added, because a line's bytes on this side fill its cells from
    // the left without holes.
    return layout.LineAddress(line, m_nSide) + cell;
}

void CHexPane::MoveCursor(std::int64_t address, bool bSelect)
{
    const CHexLayout& layout = m_context.Layout();
    // The limits are the first address of the first line and the last of the last line, the latter
    // taken as one before the line that would follow. The inner max keeps the bounds in order when
    // there are no lines, as clamp requires.
    const std::int64_t first = layout.LineAddress(0, m_nSide);
    const std::int64_t last = layout.LineAddress(layout.LineCount(), m_nSide) - 1;
    address = std::clamp(address, first, std::max(first, last));
    if (!bSelect || !m_anchor)
        m_anchor = address;
    // Without bSelect the anchor has just moved along, which ends a selection; with it the anchor
    // stays and the range stretches between the two.
    m_cursor = address;
    const std::uint64_t line = address < 0 ? 0 : layout.LineOf(m_nSide, static_cast<std::uint64_t>(address));
    const auto visible = static_cast<std::uint64_t>(m_context.VisibleLines());
    if (line < m_context.TopLine())
        m_context.SetTopLine(line);
    else if (line >= m_context.TopLine() + visible)
        m_context.SetTopLine(line - visible + 1);
    // Needed even without a scroll, as the cursor's frame and the selection have changed.
    viewport()->update();
}

void CHexPane::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
    {
        CopySelection();
        return;
    }
    const CHexLayout& layout = m_context.Layout();
    const std::int64_t width = layout.Width();
    const std::int64_t page = width * m_context.VisibleLines();
    // Before the first click or key there is no cursor; the moves then start from the first line
    // in view.
    const std::int64_t cursor = m_cursor.value_or(layout.LineAddress(m_context.TopLine(), m_nSide));
    const bool bShift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key())
    {
    case Qt::Key_Left:
        MoveCursor(cursor - 1, bShift);
        break;
    case Qt::Key_Right:
        MoveCursor(cursor + 1, bShift);
        break;
    case Qt::Key_Up:
        MoveCursor(cursor - width, bShift);
        break;
    case Qt::Key_Down:
        MoveCursor(cursor + width, bShift);
        break;
    case Qt::Key_PageUp:
        MoveCursor(cursor - page, bShift);
        break;
    case Qt::Key_PageDown:
        MoveCursor(cursor + page, bShift);
        break;
    case Qt::Key_Home:
        // The extreme values here and for End rely on the clamp in MoveCursor, which turns them
        // into the layout's first and last address. No arithmetic may be done on them before that.
        MoveCursor(std::numeric_limits<std::int64_t>::min(), bShift);
        break;
    case Qt::Key_End:
        MoveCursor(std::numeric_limits<std::int64_t>::max(), bShift);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

bool CHexPane::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
    {
        // Must come before UpdateWidth, which takes the width that fits from the cell size
        // measured here.
        MeasureFont();
        m_context.UpdateWidth();
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        viewport()->update();
    // Ctrl+C copies here while the pane has the focus, instead of the window's command.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
    {
        // Accepting the override makes Qt send the keys on as an ordinary key press, and the
        // copying itself is done in keyPressEvent.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void CHexPane::wheelEvent(QWheelEvent* event)
{
    // A touchpad's small steps add up to whole notches.
    m_nWheelAngle += event->angleDelta().y();
    // One notch is 120. The division rounds towards zero and the rest keeps its sign for the next
    // event: three steps of 50 add up to 150, which gives one notch and leaves 30; -130 gives one
    // notch back and leaves -10.
    const int notches = m_nWheelAngle / 120;
    m_nWheelAngle -= notches * 120;
    const int steps = notches * QApplication::wheelScrollLines();
    const std::uint64_t top = m_context.TopLine();
    if (steps > 0)
        m_context.SetTopLine(top - std::min<std::uint64_t>(top, static_cast<std::uint64_t>(steps)));
    else if (steps < 0)
        m_context.SetTopLine(top + static_cast<std::uint64_t>(-steps));
    event->accept();
}

void CHexPane::mousePressEvent(QMouseEvent* event)
{
    // Done before the address is looked up, so that a click on an empty place or with another
    // button also gives the pane the focus, but leaves cursor and selection alone.
    setFocus(Qt::MouseFocusReason);
    const std::optional<std::int64_t> address = AddressAt(event->position().toPoint());
    if (!address || event->button() != Qt::LeftButton)
        return;
    MoveCursor(*address, event->modifiers() & Qt::ShiftModifier);
    const std::uint64_t line =
        m_context.TopLine() + static_cast<std::uint64_t>(event->position().toPoint().y() / LineHeight());
    const CHexSide side = m_context.Line(line).Side(m_nSide);
    const CHexCell& cell = side.cells[static_cast<std::size_t>(*address - side.nAddress)];
    if (!cell.bDiffers)
        return;
    // The lists are left as they are when no row has this address.
    const int row =
        FindRowByAddress(m_context.State().m_arrDiscrepancies, m_nSide, static_cast<std::uint64_t>(*address));
    if (row >= 0)
        m_context.SelectRow(row);
}

void CHexPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (m_cursor && (point.y() < 0 || point.y() >= viewport()->height()))
    {
        // Dragged past the top or the bottom: the selection reaches the line beyond it, in the cursor's
        // column, and the pane scrolls by that line.
        const CHexLayout& layout = m_context.Layout();
        const auto width = static_cast<std::int64_t>(layout.Width());
        // Counted from the first line's address, which need not be 0. With a first line at 0,
        // width 16 and the cursor at 37, the column is 5. If the top line is at 160 and 10 lines
        // are visible, a drag below the pane goes to 160 + 160 + 5 = 325, one line past the view,
        // and MoveCursor scrolls by that one line.
        const std::int64_t column = (*m_cursor - layout.LineAddress(0, m_nSide)) % width;
        const std::int64_t top = layout.LineAddress(m_context.TopLine(), m_nSide);
        const std::int64_t beyond = point.y() < 0 ? top - width : top + m_context.VisibleLines() * width;
        MoveCursor(beyond + column, true);
        return;
    }
    // Over a place without a byte the selection stays as it was.
    if (const std::optional<std::int64_t> address = AddressAt(point))
        MoveCursor(*address, true);
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> CHexPane::CopiedRange() const
{
    if (const std::optional<std::pair<std::uint64_t, std::uint64_t>> selection = Selection())
        return selection;
    // The cursor can stand on a line's blank part outside the file, where there is no byte to
    // copy.
    if (!m_cursor || *m_cursor < 0 ||
        *m_cursor >= static_cast<std::int64_t>(m_context.Layout().Size(m_nSide)))
        return std::nullopt;
    return std::pair(static_cast<std::uint64_t>(*m_cursor), static_cast<std::uint64_t>(*m_cursor));
}

QString CHexPane::SelectionText()
{
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> range = CopiedRange();
    if (!range)
        return QString();
    // Both ends belong to the range, hence the 1: a single byte has first equal to last and a
    // count of 1.
    const std::uint64_t count = std::min(kMaxCopyBytes, range->second - range->first + 1);
    CComparisonState& state = m_context.State();
    const CFileSlot& slot = state.Slot(m_nSide);
    QByteArray bytes(static_cast<qsizetype>(count), '\0');
    // Read straight from the file, not through the context's page cache. A closed file gives -1
    // and so ends in the same message as a failed read.
    const std::int64_t got = slot.m_bOpen ? slot.m_hFile.Read(range->first, bytes.data(), count) : -1;
    if (got < 0)
    {
        state.Host().SetStatusText(0, MakeMessage(EMessage::CannotReadFile, slot.m_strPath).strText);
        return QString();
    }
    // The read may bring fewer bytes than asked for; the rest of the buffer is only filler and
    // must not become text.
    bytes.truncate(static_cast<qsizetype>(got));
    QString text;
    const unsigned width = m_context.Layout().Width();
    for (qsizetype i = 0; i < bytes.size(); ++i)
    {
        if (i > 0)
            text += i % width == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
        // The cast drops the sign that a char may have; without it the byte 0xFF would widen to 64
        // bits and be written as sixteen digits.
        text += Hex(static_cast<std::uint8_t>(bytes[i]), 2);
    }
    return text;
}

void CHexPane::CopySelection()
{
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> range = CopiedRange();
    if (!range)
        return;
    // When the text is empty the function returns, so the clipboard keeps what it had.
    const QString text = SelectionText();
    if (text.isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    // The range holds one byte more than the difference, so this is true from 1 MiB and one byte
    // upwards; a range of exactly 1 MiB is copied whole and gives no message.
    if (range->second - range->first >= kMaxCopyBytes)
        m_context.State().Host().SetStatusText(0, "Only the first 1 MiB of the selection was copied");
}
