#pragma once

#include <QWidget>

class QGridLayout;

// A page of the options sheet, at least 340 by 55 dialog units. It only holds choices: Enter and Esc
// pressed anywhere in it do nothing and go no further (no default button or window of the frame sees
// them). Its controls stand in rows of a grid: a label, a list and a digit field.
class COptionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit COptionsPage(int listX, int listWidth, int fieldWidth, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // Row row of the grid: a plain label, then list and field (either may be null). Rows are 12 dialog
    // units tall and 16 apart from (10, 5); lists start at listX, lists and fields take the widths given
    // and widen, like the label column, where their texts need more.
    void AddRow(int row, const QString& label, QWidget* list, QWidget* field);
    // A control that spans the row from the label column to the list's end.
    void AddSpanningRow(int row, QWidget* control);
    // Sizes the page to its rows, at least 340 by 55 dialog units; called once all rows are in.
    void FitToRows();

private:
    QGridLayout* m_pGrid;
    int m_nFieldWidth;
};
