#pragma once

#include "views/CFileView.h"

// The left pane: the first file's path and its side of the discrepancies.
class CFirstFileView : public CFileView
{
    Q_OBJECT

public:
    explicit CFirstFileView(CComparisonState& state, QWidget* parent = nullptr);
};
