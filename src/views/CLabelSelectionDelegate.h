#pragma once

#include <QStyledItemDelegate>

// Paints the cells of a list whose selection unit is the row. Unless full-row highlighting is on, a
// selected row is highlighted in its first column only, as a report list shows its item's label.
class CLabelSelectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetFullRow(bool on) { m_bFullRow = on; }
    bool FullRow() const { return m_bFullRow; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    bool m_bFullRow = false;
};
