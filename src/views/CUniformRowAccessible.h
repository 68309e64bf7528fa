#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>

class CUniformRowView;

// What assistive technology (a screen reader) is told of a uniform-row view: a table whose children
// are its cells, row by row, each with its text, its check box and its selection. Cells are made when
// asked for and kept until the rows change. Install() registers the factory that gives every
// CUniformRowView this interface.
class CUniformRowAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CUniformRowAccessible(CUniformRowView* view);
    ~CUniformRowAccessible() override;

    static void Install();

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    int columnCount() const override;
    QString rowDescription(int /*row*/) const override { return {}; }
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int /*column*/) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int /*column*/) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int /*column*/) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    CUniformRowView* View() const;

private:
    // Selects or deselects the whole of row; false for no such row.
    bool SelectRow(int row, QItemSelectionModel::SelectionFlag how);
    void ForgetCells() const;

    mutable QHash<qint64, QAccessible::Id> m_cells; // by child index
};
