#pragma once

#include "core/SpreadModel.h"

#include <QHash>
#include <QTableView>

#include <functional>

class QStyledItemDelegate;

// The list grid of the windows: a table view over its own SpreadModel, whole rows selected (several
// at a time), columns hidden as the model's columns say, no editing unless a column allows it.
//
// Members named in grid terms count as the old grid control did: data rows 1..maxRows(), columns
// 1..maxCols(); they take (column, row) in that order. The header row is read and written only
// through headerText/setHeaderText, so a row number of 0 (no current row) never reads a header as
// a cell. Everything else is plain Qt (0-based model indexes).
//
// Tab leaves the grid (arrows move inside it); Home and End, with Ctrl or Shift too, move between
// rows and leave the columns where they are. A text too long for its cell loses characters where
// its column says (at the end unless told).
//
// The current record. A window knows the record the user is on by its id, never by a row number:
// setCurrentRecord() makes a record current, highlighted alone and visible in one call, and
// currentRecordChanged() tells the record after whatever moved it: a key, a click, a sort, a
// load, a search (given also when the record stayed, for a load, a sort and a search).
//
// Loads. Rows reach a grid one way: load(), whose caller says what becomes current in the new rows:
// the record the user was on (or else the record that took its row), the first row, or none; a
// window never silences the grid to make its own choice. The grid tells the record once, after the
// rows are in, also when the load fails part way, and tells no change of the highlight: what the
// window shows beside the grid follows the rows the grid shows, worked out once. A fill fills the
// model; a load inside a load of the same grid, and rows put into the model outside a load, are
// programming errors: the first is refused, the second leaves no row current (both are logged, and
// stop a debug build).
//
// In a grid whose commands act on the highlighted rows (setCommandsOnHighlightedRows), the
// current row is always a highlighted one: a key that moves the current row moves the highlight
// with it (Ctrl with the key too) unless Shift extends it; a Ctrl+click that takes the highlight
// from the current row moves the current row to the nearest highlighted one, and the last
// highlighted row keeps its highlight; the row a load makes current is highlighted alone. The grid
// keeps this after the user's input and its own operations; a window choosing a row itself does it
// with setCurrentRecord().
class SpreadGrid : public QTableView
{
    Q_OBJECT

public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // What a load makes current in the new rows.
    enum class LoadChoice {
        // The record current before the load, wherever the new rows put it; when they no longer
        // hold it, the row it was on (the record that took its place), or row 1 when that row is
        // past the end; with none current before, row 1.
        KeepRecord,
        FirstRow,
        NoRow,
    };

    SpreadModel* spreadModel() const { return m_model; }
    // Drops the rows with the old columns: no row is current after, and that is told.
    void setColumns(QList<SpreadColumn> columns);
    // Replaces (or reorders) the rows through `fill`, which fills this grid's model and may sort it
    // (and never loads the grid); then the row `choice` says becomes current, shown and, where the
    // commands act on the highlighted rows, highlighted alone (elsewhere nothing stays
    // highlighted), and currentRecordChanged() is given once. When `fill` raises, the rows it left
    // are chosen from the same way before its error goes on. A load inside another load of the grid
    // is refused: its fill does not run.
    void load(const std::function<void()>& fill, LoadChoice choice);
    // The rows given, as a fill that puts them in the model.
    void load(std::vector<SpreadRow> rows, LoadChoice choice);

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
    // The width (in pixels) a column needs to show the text whole in its cells, margins and grid
    // line included.
    int columnWidthForText(const QString& text) const;

    // The sort key that resortRows() uses; column 0 = none.
    void setSortKey(int col, Qt::SortOrder order);
    int sortKeyColumn() const { return m_sortColumn; }
    Qt::SortOrder sortKeyOrder() const { return m_sortOrder; }
    void resortRows();

    // Record ids: of a data row, of the selected rows in row order, of the first selected row
    // (invalid when none is), of the current row.
    QVariant rowId(int row) const;
    QList<QVariant> selectedIds() const;
    QVariant firstSelectedId() const;
    QVariant currentId() const;

    // See the class comment. Off at first: the grid then leaves the highlight to the user and the
    // window, as a plain list does.
    void setCommandsOnHighlightedRows(bool on);
    bool commandsOnHighlightedRows() const { return m_commandsOnHighlight; }
    // The record becomes current, highlighted alone and shown, and currentRecordChanged() is
    // given. False, with nothing changed, when no row holds it (an invalid id included).
    bool setCurrentRecord(const QVariant& id);
    // The same for a row (grid terms), as a search finds it; a row outside the data: nothing. The
    // active cell keeps its column, or takes column `col` (the first column shown when that one is
    // hidden).
    void setCurrentRow(int row, int col = 0);
    // No row current and none highlighted, as after a reload without the current record; told
    // when a record was current.
    void clearCurrentRecord();
    // The record of the current row; invalid when no row is current.
    QVariant currentRecord() const { return currentId(); }

Q_SIGNALS:
    // The record the user is on: see the class comment. Invalid when no row is current.
    void currentRecordChanged(const QVariant& id);
    // A click on a column header, in grid terms (the windows sort by it).
    void headerClicked(int col);
    // A click on a data cell, in grid terms (the windows remember it as the next search start).
    void cellClicked(int col, int row);
    // A click on the row that was current already, which told nothing: a window that shows its
    // record again on a click does it here.
    void currentRecordClicked(const QVariant& id);
    // The highlighted rows changed by the user or a window, not by a load (which tells its
    // record through currentRecordChanged once the rows are in).
    void highlightChanged();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void applyColumnVisibility();
    // The first column shown (0-based); -1 when none is.
    int firstShownColumn() const;
    // After the user's input or an operation of the grid: the current row is made a highlighted
    // one (commands on highlighted rows only), and the current record told when it changed, or
    // always when `always`.
    void settleCurrent(bool always);
    void keepCurrentHighlighted();
    // Where the user was before rows are replaced, and the choice made in the new rows.
    struct Place
    {
        QVariant record;
        int row = 0;
        int column = -1;
    };
    Place place() const;
    // Makes the chosen row current (a load is filling: no highlight change is told).
    void choose(LoadChoice choice, const Place& before);
    void rowsReplaced();

    SpreadModel* m_model;
    // Draws the columns that cut their texts other than at the end.
    QStyledItemDelegate* m_elidingDelegate;
    // What setColHidden() asked, by 0-based column; other columns follow the model's columns.
    QHash<int, bool> m_colHidden;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_commandsOnHighlight = false;
    // The record last told by currentRecordChanged().
    QVariant m_toldRecord;
    // A load is filling the rows or choosing in them: the grid tells nothing until it has chosen.
    bool m_loading = false;
    // The current record when the mouse went down.
    QVariant m_recordAtPress;
};
