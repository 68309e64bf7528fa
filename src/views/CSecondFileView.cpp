/*
 * Builds a CFileView for the second side; the base does the work.
 */
#include "views/CSecondFileView.h"

CSecondFileView::CSecondFileView(CComparisonState& state, QWidget* parent)
    : CFileView(state, kSecondSide, QStringLiteral("Second File"), QStringLiteral("Columns_Second"), parent)
{
}
