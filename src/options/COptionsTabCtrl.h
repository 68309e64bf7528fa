#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

// The flat tab control of the options sheet: tabs along its bottom edge, each carrying the page it shows,
// the pages in the area above them. It paints itself in colours derived from the palette each time it
// paints; the selected tab is raised and joins the page area, and a text too long for its tab is cut with
// an ellipsis. Showing and hiding the pages is up to whoever listens to CurrentChanged.
class COptionsTabCtrl : public QWidget
{
    Q_OBJECT

public:
    // The colours of one paint, from the widget's palette: the unselected tabs' text is the button text
    // halfway to the face, or nearer the text as far as it must be to stay readable on the face (a dark
    // palette's face darkened would be dark on dark).
    struct CColours
    {
        QColor face, light, dark, shadow, selectedText, unselectedText;
    };

    explicit COptionsTabCtrl(QWidget* parent = nullptr);

    // Appends a tab; the first tab appended becomes the current one. Returns its index.
    int AddTab(const QString& text, QWidget* page);
    int Count() const { return static_cast<int>(m_arrTabs.size()); }
    // The selected tab, -1 while there is none.
    int CurrentIndex() const { return m_nCurrent; }
    // Selects a tab; an index out of range or the current one changes nothing.
    void SetCurrentIndex(int index);
    QString TabText(int index) const;
    // A tab's text as painted: cut with an ellipsis when it is too long for its tab.
    QString ShownText(int index) const;
    QWidget* Page(int index) const;
    // A tab's rectangle before the selected one is raised.
    QRect ItemRect(int index) const;
    // Height of the tab row; the page area ends this much plus 3 pixels above the bottom edge.
    int TabHeight() const;

    CColours Colours() const;
    // Each channel multiplied by factor (below 1 counts as 1), truncated and capped at 255.
    static QColor Brighten(const QColor& colour, double factor);
    // Each channel multiplied by factor (clamped to 0 to 1), truncated.
    static QColor Darken(const QColor& colour, double factor);

signals:
    void CurrentChanged(int previous, int current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct CTab
    {
        QString strText;
        QWidget* pPage;
    };

    void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected,
                  const CColours& colours) const;
    void DrawItemBorder(QPainter& painter, const QRect& rect, bool selected, const CColours& colours) const;

    std::vector<CTab> m_arrTabs;
    int m_nCurrent = -1;
};
