#pragma once

#include "compare/ESide.h"
#include "views/CBandPainter.h"

#include <QWidget>

class CComparisonState;
class CDiscrepancyList;
class CHexContext;
class CHexPane;
class QLineEdit;
class QSplitter;

// One pane of the main window: a title band with the caption, an information band holding the
// read-only path field, and the file's discrepancy list below. H, the height a drop-down list control
// gets, sets the layout: title band H - 2 high, information band H + 3, path field H high at (4, H - 1),
// the list from 2H + 1 down, over the file's hex context pane in a vertical splitter. While a file is open in
// the view, the path field's tooltip describes it and a double-click anywhere in the view acts as a single
// click.
class CFileView : public QWidget
{
    Q_OBJECT

public:
    ~CFileView() override;

    ESide Side() const { return m_nSide; }
    CDiscrepancyList& List() { return *m_pList; }
    QLineEdit& PathField() { return *m_pPath; }
    // Puts the file's hex context pane under the list; context shows or hides it.
    void AddHexPane(CHexContext& context);
    CHexPane& HexPane() { return *m_pHexPane; }

    void SetPathText(const QString& path);
    // Sets the description shown over the path field ("\r\n" breaks it into lines) and switches the
    // tooltip on; an empty text changes nothing.
    void SetPathTip(const QString& description);
    void DisablePathTip() { m_bTipActive = false; }
    // What the tooltip shows when active, lines separated by "\n".
    QString TipText() const;

    static int MeasureComboHeight();
    // Where the list begins, from the top of the view: 2H + 1.
    static int ListTop() { return 2 * MeasureComboHeight() + 1; }

protected:
    CFileView(CComparisonState& state, ESide side, const QString& caption, const QString& widthSection,
              QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowTip(QEvent* event);

    ESide m_nSide;
    QString m_strCaption;
    QSplitter* m_pSplitter;
    CDiscrepancyList* m_pList;
    CHexPane* m_pHexPane = nullptr;
    QLineEdit* m_pPath;
    bool m_bTipActive = false;
    QString m_strTip;
    int m_nFieldHeight;
    int m_nInfoHeight;
    int m_nTitleHeight;
    CBandPainter m_bandInfo;
    CBandPainter m_bandTitle;
};
