#include "views/CLabelSelectionDelegate.h"

#include <QPainter>

void CLabelSelectionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (m_bFullRow || index.column() == 0 || !(option.state & QStyle::State_Selected))
    {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The table has already filled the cell with the row's highlight; the cell shows as unselected.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_Selected;
    painter->fillRect(plain.rect, plain.palette.base());
    QStyledItemDelegate::paint(painter, plain, index);
}
