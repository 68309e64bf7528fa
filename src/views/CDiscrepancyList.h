#pragma once

#include "compare/CHost.h"

#include <QTableView>

class CComparisonState;
class IListRelay;

// One file's side of the discrepancies: a table view over a model that reads the store, with the
// columns "Address", "Code" and "Character". Rows appear as the comparison finds them.
class CDiscrepancyList : public QTableView
{
    Q_OBJECT

public:
    CDiscrepancyList(CComparisonState& state, ESide side, QWidget* parent = nullptr);

    ESide Side() const { return m_nSide; }
    void SetRelay(IListRelay* relay) { m_pRelay = relay; }

    // Column widths live in the settings under section/"Width" as "%d %d %d" (default "140 120 120").
    void SetWidthSection(const QString& section) { m_strSection = section; }
    void LoadColumnWidths();
    void SaveColumnWidths() const;

    int RowCount() const;
    // Go To: clears the selection of the lowest selected row, takes the focus, selects row (the focus
    // mark stays) and scrolls it entirely into view.
    void SelectFoundRow(int row);

private:
    CComparisonState& m_state;
    ESide m_nSide;
    IListRelay* m_pRelay = nullptr;
    QString m_strSection;
};
