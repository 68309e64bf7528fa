#include "views/CFirstFileView.h"

CFirstFileView::CFirstFileView(CComparisonState& state, QWidget* parent)
    : CFileView(state, kFirstSide, QStringLiteral("First File"), QStringLiteral("Columns_First"), parent)
{
}
