/*
 * Lays out a page's controls in a grid whose measures are given in dialog units and converted to
 * pixels by DialogSize. A derived page passes its column measures to the constructor, adds its
 * rows, and then calls FitToRows, because the grid's size hint covers only what has been added by
 * then.
 */
#include "options/COptionsPage.h"

#include "widgets/DialogUnits.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace
{

constexpr int kLeft = 10;
constexpr int kTop = 5;
constexpr int kRowHeight = 12;
constexpr int kRowGap = 4;
constexpr int kColumnGap = 8;

} // namespace

COptionsPage::COptionsPage(int listX, int listWidth, int fieldWidth, QWidget* parent)
    : QWidget(parent), m_pGrid(new QGridLayout(this)), m_nFieldWidth(fieldWidth)
{
    const QSize origin = DialogSize(*this, kLeft, kTop);
    const QSize gaps = DialogSize(*this, kColumnGap, kRowGap);
    m_pGrid->setContentsMargins(origin.width(), origin.height(), origin.width(), origin.height());
    m_pGrid->setHorizontalSpacing(gaps.width());
    m_pGrid->setVerticalSpacing(gaps.height());
    // The list column begins after the left margin, this column and one gap. For a listX of 80 the
    // label column is 80 - 10 - 8 = 62 units.
    m_pGrid->setColumnMinimumWidth(0, DialogSize(*this, listX - kLeft - kColumnGap, 0).width());
    m_pGrid->setColumnMinimumWidth(1, DialogSize(*this, listWidth, 0).width());
    // Column 3 holds no control and takes the spare width, so the other columns stay together at
    // the left.
    m_pGrid->setColumnStretch(3, 1);
    m_pGrid->setRowStretch(3, 1);
}

void COptionsPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting the event keeps Qt from passing the key on to the parent widget.
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void COptionsPage::AddRow(int row, const QString& label, QWidget* list, QWidget* field)
{
    auto* text = new QLabel(label, this);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pGrid->addWidget(text, row, 0);
    if (list)
        m_pGrid->addWidget(list, row, 1);
    if (field)
    {
        field->setMinimumWidth(DialogSize(*this, m_nFieldWidth, 0).width());
        m_pGrid->addWidget(field, row, 2);
    }
    m_pGrid->setRowMinimumHeight(row, DialogSize(*this, 0, kRowHeight).height());
}

void COptionsPage::AddSpanningRow(int row, QWidget* control)
{
    m_pGrid->addWidget(control, row, 0, 1, 2);
    m_pGrid->setRowMinimumHeight(row, DialogSize(*this, 0, kRowHeight).height());
}

void COptionsPage::FitToRows()
{
    resize(m_pGrid->sizeHint().expandedTo(DialogSize(*this, 340, 55)));
}
