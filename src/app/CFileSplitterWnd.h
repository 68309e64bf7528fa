#pragma once

#include <QSplitter>
#include <QString>
#include <array>

// The main window's client area: the first file's view on the left and the second file's on the right,
// separated by a bar that keeps both panes at least their minimum widths. The pane widths live in the
// settings under section/"View_<profile index>" as "-1 W0 -1 W1"; they are restored by LoadState and
// saved when the splitter is destroyed. A resize of the window goes to the right pane; the left keeps
// its width. With nothing stored, the panes share the width equally, and keep doing so through resizes
// until the bar is moved.
class CFileSplitterWnd : public QSplitter
{
    Q_OBJECT

public:
    explicit CFileSplitterWnd(int nProfileIndex, QWidget* parent = nullptr);
    ~CFileSplitterWnd() override;

    // Takes the two views as its panes (0 left, 1 right).
    void Create(QWidget* firstView, QWidget* secondView);
    void SetSection(const QString& section) { m_strSection = section; }
    // Both take effect at the next LoadState. The two pane sizes together are the client width that
    // LoadState fits the stored widths into.
    void SetMinSize(int column, int width) { m_nMinSize[column] = width; }
    void SetPaneSize(int column, int width) { m_nSize[column] = width; }

    void LoadState();
    void SaveState();

    // The pane widths a stored value gives: widths the text does not supply keep those in widths, and
    // each is then clamped so that both panes keep their minimum widths within nClientWidth (when both
    // minimums do not fit, each pane gets its minimum).
    static std::array<int, 2> ReadWidths(const QString& text, std::array<int, 2> widths,
                                         const std::array<int, 2>& minimums, int nClientWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString Key() const;
    void SplitEvenly();

    QString m_strSection = QStringLiteral("QuillonSplitter");
    // The program never hides a pane; these are kept only for the stored value's format.
    int m_nHiddenCol = -1;
    int m_nHiddenRow = -1;
    std::array<int, 2> m_nMinSize = {100, 100};
    std::array<int, 2> m_nSize = {200, 200};
    int m_nProfileIndex;
    bool m_bEven = false; // nothing was stored and the bar has not been moved
};
