#include "app/CFileSplitterWnd.h"

#include "app/ScanIntegers.h"

#include <QResizeEvent>
#include <QSettings>
#include <algorithm>
#include <cstdint>

CFileSplitterWnd::CFileSplitterWnd(int nProfileIndex, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_nProfileIndex(nProfileIndex)
{
    setChildrenCollapsible(false);
    setOpaqueResize(true);
    connect(this, &QSplitter::splitterMoved, this, [this] { m_bEven = false; });
}

CFileSplitterWnd::~CFileSplitterWnd()
{
    SaveState();
}

void CFileSplitterWnd::Create(QWidget* firstView, QWidget* secondView)
{
    addWidget(firstView);
    addWidget(secondView);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
}

QString CFileSplitterWnd::Key() const
{
    return QStringLiteral("%1/View_%2").arg(m_strSection).arg(m_nProfileIndex);
}

std::array<int, 2> CFileSplitterWnd::ReadWidths(const QString& text, std::array<int, 2> widths,
                                                const std::array<int, 2>& minimums, int nClientWidth)
{
    const std::vector<int> numbers = ScanIntegers(text.toStdString(), 4);
    // A hidden column (a first number other than -1) would leave the frame without a view; it is read
    // as -1. The hidden-row value is not used.
    if (numbers.size() > 1)
        widths[0] = numbers[1];
    if (numbers.size() > 3)
        widths[1] = numbers[3];
    // A width below the minimum opens the pane at its minimum rather than collapsing it; one above what
    // the other pane leaves would push that pane out of the window.
    for (int column = 0; column < 2; ++column)
    {
        const std::int64_t lowest = minimums[column];
        const std::int64_t room = std::int64_t{nClientWidth} - minimums[1 - column];
        widths[column] =
            static_cast<int>(std::clamp<std::int64_t>(widths[column], lowest, std::max(lowest, room)));
    }
    return widths;
}

void CFileSplitterWnd::LoadState()
{
    QSettings settings;
    // With nothing stored the panes keep the widths SetPaneSize gave, and the layouts make them equal.
    m_bEven = !settings.contains(Key());
    m_nSize = ReadWidths(settings.value(Key()).toString(), m_nSize, m_nMinSize, m_nSize[0] + m_nSize[1]);
    for (int column = 0; column < 2 && column < count(); ++column)
        widget(column)->setMinimumWidth(m_nMinSize[column]);
    setSizes({m_nSize[0], m_nSize[1]});
}

void CFileSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    // The first layouts of a new window (the desktop may still maximise it) keep the panes equal.
    if (m_bEven)
        SplitEvenly();
}

void CFileSplitterWnd::SplitEvenly()
{
    const int available = width() - handleWidth();
    if (count() == 2 && available > 0)
        setSizes({available / 2, available - available / 2});
}

void CFileSplitterWnd::SaveState()
{
    const QList<int> widths = sizes();
    for (int column = 0; column < 2 && column < widths.size(); ++column)
    {
        m_nSize[column] = widths[column] < 0 ? 100 : widths[column];
        m_nMinSize[column] = widget(column)->minimumWidth();
    }
    QSettings settings;
    settings.setValue(Key(),
                      QString::asprintf("%d %d %d %d", m_nHiddenCol, m_nSize[0], m_nHiddenRow, m_nSize[1]));
}
