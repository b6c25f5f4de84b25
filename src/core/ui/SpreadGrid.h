#pragma once

#include "core/SpreadModel.h"

#include <QHash>
#include <QTableView>

class QStyledItemDelegate;

// The list grid of the windows: a table view over its own SpreadModel, whole rows selected (several
// at a time), columns hidden as the model's columns say, no editing unless a column allows it.
//
// Members named in grid terms count as the old grid control did: data rows 1..maxRows(), columns
// 1..maxCols(); they take (column, row) in that order. The header row is read and written only
// through headerText/setHeaderText, so a row number of 0 (no current row) never reads a header as
// a cell. Everything else is plain Qt (0-based model indexes).
//
// Tab leaves the grid (arrows move inside it), and after every load of rows the first row is
// current (not selected), so a window reading the current row always finds a data row or none.
// A text too long for its cell loses characters where its column says (at the end unless told).
class SpreadGrid : public QTableView
{
    Q_OBJECT

public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    SpreadModel* spreadModel() const { return m_model; }
    void setColumns(QList<SpreadColumn> columns);
    void setRows(std::vector<SpreadRow> rows);

    int maxRows() const;
    int maxCols() const;
    // A cell's text; "" for a row or column outside the data (row 0 included).
    QString text(int col, int row) const;
    // Writes a cell's value as text (a number column reads it as a number); a row or column
    // outside the data is ignored.
    void setText(int col, int row, const QString& text);
    QString headerText(int col) const;
    void setHeaderText(int col, const QString& text);
    bool isNumberCell(int col) const;
    bool colHidden(int col) const;
    // Hides or shows a column until the next setColumns(): every load of rows keeps it so.
    void setColHidden(int col, bool hidden);

    bool rowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    void clearRowSelection();
    // The row of the current cell; 0 when there is none.
    int activeRow() const;
    // Makes the cell current without touching the selection.
    void setActiveCell(int col, int row);
    // Scrolls the row into view.
    void showRow(int row);
    // The width (in pixels) a column needs to show the text whole in its cells, margins and grid
    // line included.
    int columnWidthForText(const QString& text) const;

    // The sort key that resortRows() uses; column 0 = none.
    void setSortKey(int col, Qt::SortOrder order);
    int sortKeyColumn() const { return m_sortColumn; }
    Qt::SortOrder sortKeyOrder() const { return m_sortOrder; }
    void resortRows();

    // Record ids: of a data row, of the selected rows in row order, of the current row.
    QVariant rowId(int row) const;
    QList<QVariant> selectedIds() const;
    QVariant currentId() const;

Q_SIGNALS:
    // A click on a column header, in grid terms (the windows sort by it).
    void headerClicked(int col);
    // A click on a data cell, in grid terms (the windows remember it as the next search start).
    void cellClicked(int col, int row);

private:
    void applyColumnVisibility();

    SpreadModel* m_model;
    // Draws the columns that cut their texts other than at the end.
    QStyledItemDelegate* m_elidingDelegate;
    // What setColHidden() asked, by 0-based column; other columns follow the model's columns.
    QHash<int, bool> m_colHidden;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
