/*
 * Keeps the two hex panes on the same lines of both files and moves them to the discrepancy
 * selected in either list. The layout maps lines to addresses and is rebuilt when its key (file
 * sizes, compared range, alignment, entry count) no longer fits the state, or when the panes'
 * width changes. Each change of position ends in SetTopLine, which limits the line and makes both
 * panes follow. Bytes come through a page cache; pages still pending are asked for again by a
 * repaint after a short timer. The store's notifications drop cached bytes and rebuild the layout.
 */
#include "views/CHexContext.h"

#include "document/CComparisonState.h"
#include "views/CDiscrepancyList.h"
#include "views/CHexPane.h"
#include "views/CListPair.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QSettings>
#include <QSplitter>
#include <algorithm>
#include <new>

namespace
{
// Pages of 4 KiB, a few for each file: a pane's lines are at most a few pages.
constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kPages = 16;
// How soon the panes look again for pages that were not in memory.
constexpr int kRetryMs = 30;
constexpr int kDefaultHeight = 160;

QString SettingKey(const char* entry)
{
    return QStringLiteral("HexContext/") + QLatin1String(entry);
}
} // namespace

CHexContext::CHexContext(CComparisonState& state, CListPair& lists)
    : m_state(state), m_lists(lists), m_bytes(state, false, kPageSize, kPages),
      m_nPaneHeight(std::max(1, QSettings().value(SettingKey("Height"), kDefaultHeight).toInt())),
      m_bShown(QSettings().value(SettingKey("Show"), true).toBool()),
      m_refresh(CListPair::kGrowInterval, [this] { ForgetBytes(); })
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CHexContext::RepaintPanes);
    m_state.m_arrDiscrepancies.AddObserver(*this);
    for (const ESide side : {kFirstSide, kSecondSide})
        connect(m_lists.List(side).selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current)
                {
                    // The current index is invalid when a list loses its current row, for example
                    // on a reset; the panes then stay where they are.
                    if (current.isValid())
                        FollowRow(current.row());
                });
}

CHexContext::~CHexContext()
{
    // The store would otherwise go on notifying an object that no longer exists.
    m_state.m_arrDiscrepancies.RemoveObserver(*this);
}

void CHexContext::AddPane(CHexPane& pane, QSplitter& splitter)
{
    const int index = pane.Side() == kSecondSide ? 1 : 0;
    m_arrPanes[index] = &pane;
    m_arrSplitters[index] = &splitter;
    pane.setVisible(m_bShown);
    // The pane gets the remembered height and the list the rest: 600 pixels with a pane of 160
    // leave 440.
    splitter.setSizes({std::max(1, splitter.height() - m_nPaneHeight), m_nPaneHeight});
    splitter.installEventFilter(this);
    // Both panes keep the same height, so that they show the same lines.
    connect(&splitter, &QSplitter::splitterMoved, this,
            [this, index]
            {
                m_nPaneHeight = std::max(1, m_arrSplitters[index]->sizes().value(1));
                // FitPane may correct the dragged height, so the sizes are read again before they
                // go to the other splitter and the settings. Setting sizes from code does not emit
                // splitterMoved, so the two splitters do not call each other in a loop.
                FitPane(index);
                const QList<int> sizes = m_arrSplitters[index]->sizes();
                if (QSplitter* other = m_arrSplitters[1 - index])
                    other->setSizes(sizes);
                QSettings().setValue(SettingKey("Height"), sizes.value(1));
            });
    Rebuild();
}

bool CHexContext::eventFilter(QObject* watched, QEvent* event)
{
    // After the splitter has laid out its new height.
    if (event->type() == QEvent::Resize)
        for (int index = 0; index < 2; ++index)
            if (watched == m_arrSplitters[index])
                QMetaObject::invokeMethod(
                    this, [this, index] { FitPane(index); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CHexContext::FitPane(int index)
{
    QSplitter* splitter = m_arrSplitters[index];
    CHexPane* pane = m_arrPanes[index];
    if (!m_bShown || !splitter || !pane)
        return;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0)
        return;
    const int smallest = std::max(1, pane->minimumSizeHint().height());
    const int list = m_lists.List(pane->Side()).HeightForRows(kListRows);
    // The pane gives way to keep kListRows rows of the list visible, but not below its own
    // minimum. With a wanted height of 160, a list need of 200 and a minimum of 80, a total of 500
    // gives 160, 300 gives 100 and 220 gives 80. The lower bound is itself cut to the total, since
    // std::clamp needs its bounds in order. m_nPaneHeight is left alone, so the wanted height
    // returns when there is room.
    const int height = std::clamp(std::min(m_nPaneHeight, total - list), std::min(smallest, total), total);
    if (height != sizes.value(1))
        splitter->setSizes({total - height, height});
}

void CHexContext::SetShown(bool shown)
{
    m_bShown = shown;
    QSettings().setValue(SettingKey("Show"), shown);
    for (CHexPane* pane : m_arrPanes)
        if (pane)
            pane->setVisible(shown);
    if (!shown)
        return;
    Rebuild();
    FitPane(0);
    FitPane(1);
}

const CHexLayout& CHexContext::Layout()
{
    // Compares the key at each call, so a newly opened file or a changed alignment setting is
    // picked up here without a notification. Line and CenterOn use m_layout as it stands.
    if (KeyNow() != m_key)
        Rebuild();
    return m_layout;
}

CHexLine CHexContext::Line(std::uint64_t line)
{
    CHexLine result = MakeHexLine(m_layout, line, m_bytes);
    // The timer is started only when idle; restarting it for each pending line of a paint would
    // keep pushing the retry back. Its timeout repaints the panes, which ask for their lines
    // again.
    for (const CHexSide& side : result.sides)
        if (side.eFetch == CPageCache::EFetch::Pending && !m_retry.isActive())
            m_retry.start();
    return result;
}

std::uint64_t CHexContext::LastTopLine() const
{
    const auto visible = static_cast<std::uint64_t>(VisibleLines());
    // With 100 lines and 10 visible the last top line is 90; a layout that fits entirely gives 0
    // instead of wrapping the unsigned difference.
    return m_layout.LineCount() > visible ? m_layout.LineCount() - visible : 0;
}

int CHexContext::VisibleLines() const
{
    int lines = 0;
    for (const CHexPane* pane : m_arrPanes)
        if (pane)
            lines = lines == 0 ? pane->VisibleLines() : std::min(lines, pane->VisibleLines());
    return std::max(1, lines);
}

void CHexContext::SetTopLine(std::uint64_t line)
{
    m_nTopLine = std::min(line, LastTopLine());
    for (CHexPane* pane : m_arrPanes)
        if (pane)
            pane->Follow();
}

void CHexContext::CenterOn(ESide side, std::uint64_t address)
{
    const std::uint64_t line = m_layout.LineOf(side, address);
    const auto half = static_cast<std::uint64_t>(VisibleLines() / 2);
    SetTopLine(line > half ? line - half : 0);
}

int CHexContext::CurrentRow() const
{
    // m_nRow may outlive its record when the store shrinks, so it is checked against the size at
    // each use and -1 stands for no row.
    return m_nRow >= 0 && static_cast<std::size_t>(m_nRow) < m_state.m_arrDiscrepancies.size() ? m_nRow : -1;
}

void CHexContext::FollowRow(int row)
{
    m_nRow = row;
    if (CurrentRow() < 0)
        return;
    // One side's address is enough, since both panes show the same lines of the shared layout.
    CenterOn(kFirstSide, m_state.m_arrDiscrepancies[static_cast<std::size_t>(row)].m_nFirstAddress);
}

void CHexContext::SelectRow(int row)
{
    if (row < 0 || row >= m_lists.List(kFirstSide).RowCount())
        return;
    m_lists.SelectRow(row);
    // Needed when row is already current: the selection model then emits no change, and the panes
    // would stay scrolled away from it.
    FollowRow(row);
}

void CHexContext::ShowFirstRow()
{
    if (m_lists.List(kFirstSide).RowCount() > 0)
        SelectRow(0);
    else
        SetTopLine(0);
}

int CHexContext::StepRow(int delta) const
{
    const int rows = m_lists.List(kFirstSide).RowCount();
    // Without a current row, a step forward begins at row 0 and a step back finds nothing.
    // Otherwise a step past either end gives -1: with 10 rows, row 9 plus 1 is refused, not
    // wrapped round.
    const int row = CurrentRow() < 0 ? (delta > 0 ? 0 : -1) : CurrentRow() + delta;
    return row >= 0 && row < rows ? row : -1;
}

void CHexContext::UpdateWidth()
{
    Rebuild();
}

void CHexContext::ForgetBytes()
{
    m_bytes.Clear();
    Rebuild();
}

void CHexContext::OnRowsRemoved()
{
    ForgetBytes();
}

void CHexContext::OnStoreReset()
{
    m_nRow = -1;
    ForgetBytes();
}

void CHexContext::OnHistogramChanged()
{
    // During a run the bytes are read again at the lists' pace, as the run goes over them.
    m_refresh.Request();
}

// The layout of the files as they are open now, keeping the top line's first address in view.
void CHexContext::Rebuild()
{
    unsigned width = CHexLayout::kMaxWidth;
    for (const CHexPane* pane : m_arrPanes)
        if (pane)
            width = std::min(width, pane->FittingWidth());
    // Read from the old layout before it is replaced, because the same line number may stand for
    // another address once the width or alignment changes.
    const std::int64_t top = m_layout.LineAddress(m_nTopLine, kFirstSide);
    // Stored before the attempt, so after a failed allocation Layout() does not try again at each
    // call, only once the key changes.
    m_key = KeyNow();
    try
    {
        m_layout = CHexLayout(m_key.range, m_key.arrSizes[0], m_key.arrSizes[1], width,
                              m_key.bAligned ? &m_state.m_arrDiscrepancies : nullptr);
        m_bNoMemory = false;
    }
    catch (const std::bad_alloc&)
    {
        // An empty layout takes the place of the old one, which no longer matches the key, and
        // m_bNoMemory records why it is empty.
        m_layout = CHexLayout();
        m_bNoMemory = true;
    }
    SetTopLine(top > 0 ? m_layout.LineOf(kFirstSide, static_cast<std::uint64_t>(top)) : 0);
}

CHexContext::CLayoutKey CHexContext::KeyNow() const
{
    CLayoutKey key;
    for (const ESide side : {kFirstSide, kSecondSide})
        key.arrSizes[side == kSecondSide ? 1 : 0] =
            m_state.Slot(side).m_bOpen ? m_state.Slot(side).m_nSize : 0;
    key.range = m_state.m_arrDiscrepancies.Histogram().Layout();
    key.bAligned = m_state.m_settings.m_bAlign && key.range.nTotal > 0;
    // Entries count only when aligned, as only then does the layout use the store's records. An
    // unaligned run can thus add records without forcing a rebuild through the key.
    key.nEntries = key.bAligned ? m_state.m_arrDiscrepancies.size() : 0;
    return key;
}

void CHexContext::RepaintPanes()
{
    for (CHexPane* pane : m_arrPanes)
        if (pane)
            pane->viewport()->update();
}
