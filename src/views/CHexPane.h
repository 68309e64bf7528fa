#pragma once

#include "compare/ESide.h"
#include "document/CHexLine.h"
#include "views/CMonoGlyphs.h"

#include <QAbstractScrollArea>
#include <cstdint>
#include <optional>
#include <string>

class CHexContext;
class CScrollScale;

// One file's hex context pane, under its list: each line its address (16 hexadecimal digits), Width()
// bytes in hexadecimal and the same bytes as characters (ANSI or OEM as the lists decode them, control
// codes as dots). Bytes that differ from their partners are shaded in the colour of the lists' marker,
// the current discrepancy's byte is framed, bytes outside the compared range are grey. The vertical
// scroll bar spans the whole file, scaled to its int range (CScrollScale); a pane narrower than its line
// scrolls sideways. The keys move a cursor byte
// (arrows, Page Up/Down, Home/End; with Shift they select), the wheel and the scroll bar scroll; a click
// on a shaded byte selects its row in the lists when the store holds it. Ctrl+C copies the selected bytes
// (SelectionText) while the pane has the focus. A file that cannot be read shows "Cannot read the
// file" in place of its lines. With the focus, its edges are outlined in the highlight colour.
class CHexPane : public QAbstractScrollArea
{
    Q_OBJECT

public:
    CHexPane(CHexContext& context, ESide side, QWidget* parent = nullptr);

    ESide Side() const { return m_nSide; }
    // The widest line (32, 16 or 8 bytes) that fits the viewport's width; 8 when none does.
    unsigned FittingWidth() const;
    // Lines shown whole, at least 1.
    int VisibleLines() const;
    // The scroll bar and the picture follow the context's layout and top line.
    void Follow();
    // The file of this side was opened or closed: the cursor and the selection go, the bytes are read again.
    void FileChanged();
    // The selected bytes (addresses of this file, first to last), if any.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> Selection() const;
    // What Ctrl+C copies: the selected bytes, or the cursor byte when none are selected, as hexadecimal
    // text, bytes separated by blanks, Width() a line, at most the first 1 MiB; empty when there is
    // nothing to copy or it cannot be read (the status bar then says so).
    QString SelectionText();
    // The address of this file under a point of the viewport, if a byte is there.
    std::optional<std::int64_t> AddressAt(const QPoint& point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct CColumns
    {
        int nHex = 0;   // left of the first byte's hexadecimal cell
        int nChars = 0; // left of the first character
        int nEnd = 0;   // right of the last character
    };
    static CColumns ColumnsFor(unsigned width, int charWidth);
    // The font's cell: measured once for every paint.
    void MeasureFont();
    int CharWidth() const { return m_nCharWidth; }
    int LineHeight() const { return m_nLineHeight; }
    int HexCellLeft(unsigned cell) const;
    void PaintNotice(class QPainter& painter, const std::string& text) const;
    void PaintFocus(class QPainter& painter) const;
    // bGap: the line's bytes are a gap's, which the other file lacks.
    void PaintLine(class QPainter& painter, const CHexSide& side, int y, bool bCurrentLine,
                   std::int64_t currentAddress, bool bGap) const;
    void MoveCursor(std::int64_t address, bool bSelect);
    std::optional<std::pair<std::uint64_t, std::uint64_t>> CopiedRange() const;
    void CopySelection();
    CScrollScale Scale() const;

    CHexContext& m_context;
    ESide m_nSide;
    CMonoGlyphs m_glyphs;
    int m_nCharWidth = 1;
    int m_nLineHeight = 1;
    bool m_bFollowing = false;            // setting the scroll bar, which is no person's scroll
    std::optional<std::int64_t> m_cursor; // the cursor byte, an address of this file
    std::optional<std::int64_t> m_anchor; // where the selection began
    int m_nWheelAngle = 0;                // of the wheel, in eighths of a degree, not yet scrolled
};
