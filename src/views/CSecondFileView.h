#pragma once

#include "views/CFileView.h"

// The right pane: the second file's path and its side of the discrepancies.
class CSecondFileView : public CFileView
{
    Q_OBJECT

public:
    explicit CSecondFileView(CComparisonState& state, QWidget* parent = nullptr);
};
