/*
 * Shows the rows of a SpreadModel as a table and keeps track of one current record through loads,
 * sorts and user input. A load notes the user's place, runs its fill with m_loading set, and then
 * choose() picks the row in the new data. The input handlers let QTableView act first and then
 * call settleCurrent(), the one place that emits currentRecordChanged(), which compares the
 * current id with m_toldRecord. Members in grid terms count from 1 while the model and Qt's
 * indexes count from 0, so the shift by one happens here.
 */
#include "core/ui/SpreadGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>

namespace {

// Draws the cells of the columns it is given as the grid draws any other, but cuts a text too
// long for its cell where the column says (SpreadColumn::elide).
class ElidingDelegate : public QStyledItemDelegate
{
public:
    ElidingDelegate(const SpreadModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the index; only the cut of the text is then replaced,
        // read from the model at each call, so the delegate holds no column settings of its own
        // and one instance serves several columns.
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = m_model->column(index.column()).elide;
    }

private:
    const SpreadModel* m_model;
};

// The keys that move the current cell.
bool isMovingKey(int key)
{
    // selectionCommand() asks this to tell keys that move the current row from those that act on
    // it, such as Space, which keep Qt's own command.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

// The delegate takes m_model, so m_model has to stay declared before m_elidingDelegate in the
// class: members are initialised in the order of declaration.
SpreadGrid::SpreadGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new SpreadModel(this))
    , m_elidingDelegate(new ElidingDelegate(m_model, this))
{
    // Has to come before the connections below. It gives the view its selection model, and it
    // connects the view and its headers to the model first, so on a reset they are up to date when
    // the grid's own slots run.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The view does not sort on a header click by itself: the click goes out as headerClicked(),
    // and the rows are reordered through resortRows().
    setSortingEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_loading)
            Q_EMIT highlightChanged();
    });
    // Slots run in the order they were connected: the columns are hidden or shown before
    // rowsReplaced() runs.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SpreadGrid::applyColumnVisibility);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SpreadGrid::rowsReplaced);
    // A sort: the selection and the current row follow their records.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        // Qt keeps the current index on its record through the layout change, so the same record
        // may now be far out of view. Inside a load, settleCurrent() stays silent and choose()
        // tells the record later.
        if (currentIndex().isValid())
            scrollTo(currentIndex());
        settleCurrent(true);
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        Q_EMIT headerClicked(section + 1);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Worked out before cellClicked() goes out, since a slot on that signal may load the grid
        // or move the current row. With record A current, a press on B stores A in
        // m_recordAtPress, so the click on B does not count as a repeat. The validity test is
        // needed because two invalid ids compare equal.
        const QVariant id = m_model->rowId(index.row());
        const bool again = id.isValid() && id == m_recordAtPress && id == currentId();
        Q_EMIT cellClicked(index.column() + 1, index.row() + 1);
        if (again)
            Q_EMIT currentRecordClicked(id);
    });
}

SpreadGrid::~SpreadGrid() = default;

void SpreadGrid::setColumns(QList<SpreadColumn> columns)
{
    // The sort key and the hidden columns are kept by number, and the same numbers would mean
    // other columns in the new set. They are dropped before the load because a model reset during
    // it calls applyColumnVisibility().
    m_sortColumn = 0;
    m_colHidden.clear();
    // This loop runs over the old column count and the one after the load over the new. Going from
    // 8 columns to 5, a delegate left on columns 5 to 7 would come back into use with a later,
    // wider set.
    for (int col = 0; col < maxCols(); ++col)
        setItemDelegateForColumn(col, nullptr);
    load([this, &columns] { m_model->setColumns(std::move(columns)); }, LoadChoice::NoRow);
    // Cutting at the end is what the view does by itself, so only the other columns need the
    // delegate.
    for (int col = 0; col < maxCols(); ++col) {
        if (m_model->column(col).elide != Qt::ElideRight)
            setItemDelegateForColumn(col, m_elidingDelegate);
    }
}

void SpreadGrid::load(std::vector<SpreadRow> rows, LoadChoice choice)
{
    // The rows can be captured by reference because the fill runs, if at all, before this call
    // returns.
    load([this, &rows] { m_model->setRows(std::move(rows)); }, choice);
}

void SpreadGrid::load(const std::function<void()>& fill, LoadChoice choice)
{
    // The inner load would choose before the outer one has its rows, and one of the two choices
    // would be lost.
    if (m_loading) {
        Q_ASSERT_X(false, "SpreadGrid::load", "a load inside a load of the same grid");
        qCritical("SpreadGrid \"%s\": a load inside a load of the grid is refused", qPrintable(objectName()));
        return;
    }
    // Taken before the fill, because a model reset drops the current index and with it the record,
    // row and column to return to.
    const Place before = place();
    std::exception_ptr failure;
    {
        // The flag goes back down at the end of this block, before choose(), which raises it again
        // for its own part. An error is held until then, so the windows hear of the rows that did
        // get in before the caller sees the failure.
        const QScopedValueRollback<bool> loading(m_loading, true);
        try {
            fill();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    choose(choice, before);
    if (failure)
        std::rethrow_exception(failure);
}

SpreadGrid::Place SpreadGrid::place() const
{
    const QModelIndex current = currentIndex();
    // The units differ: the row is in grid terms, with 0 for none, while the column is 0-based,
    // with -1 for none.
    return {currentId(), activeRow(), current.isValid() ? current.column() : -1};
}

void SpreadGrid::choose(LoadChoice choice, const Place& before)
{
    // Counts from 1; 0 means no row. It stays 0 for NoRow and, whatever the choice, when the grid
    // is empty.
    int row = 0;
    if (maxRows() > 0 && choice == LoadChoice::FirstRow) {
        row = 1;
    } else if (maxRows() > 0 && choice == LoadChoice::KeepRecord) {
        // Say the record was on row 7 and is gone: with 9 new rows, row 7 is taken, and with 5,
        // row 1. With no record before, before.row is 0 and row 1 is taken too.
        const int held = before.record.isValid() ? m_model->rowOfId(before.record) : -1;
        if (held >= 0)
            row = held + 1;
        else
            row = before.row >= 1 && before.row <= maxRows() ? before.row : 1;
    }
    {
        // Keeps highlightChanged() quiet while the selection is cleared and set. The block has to
        // end before settleCurrent() below, which returns at once while the flag is up.
        const QScopedValueRollback<bool> loading(m_loading, true);
        QItemSelectionModel* selection = selectionModel();
        selection->clearSelection();
        if (row == 0) {
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        } else {
            // The user's column is kept when it still exists and is shown. With all columns
            // hidden, firstShownColumn() gives -1, and column 0 is used so that the index still
            // names a row.
            const int column = before.column >= 0 && before.column < maxCols() && !isColumnHidden(before.column)
                                   ? before.column
                                   : std::max(firstShownColumn(), 0);
            const QModelIndex index = m_model->index(row - 1, column);
            // The selection was cleared above, so NoUpdate leaves a current row with nothing
            // highlighted.
            selection->setCurrentIndex(index, m_commandsOnHighlight ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                                    : QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
    // Told even when the id is the same as before, since the row's data may have changed with the
    // load.
    settleCurrent(true);
}

void SpreadGrid::applyColumnVisibility()
{
    // A column set through setColHidden() wins over the model's own setting; the others take the
    // model's as the default of value().
    for (int col = 0; col < m_model->columnCount(); ++col)
        setColumnHidden(col, m_colHidden.value(col, m_model->column(col).hidden));
}

int SpreadGrid::maxRows() const
{
    return m_model->rowCount();
}

int SpreadGrid::maxCols() const
{
    return m_model->columnCount();
}

QString SpreadGrid::text(int col, int row) const
{
    if (row < 1 || row > maxRows() || col < 1 || col > maxCols())
        return {};
    return m_model->cellText(row - 1, col - 1);
}

void SpreadGrid::setText(int col, int row, const QString& text)
{
    if (row < 1 || row > maxRows() || col < 1 || col > maxCols())
        return;
    m_model->setCellValue(row - 1, col - 1, text);
}

QString SpreadGrid::headerText(int col) const
{
    return m_model->headerText(col - 1);
}

void SpreadGrid::setHeaderText(int col, const QString& text)
{
    m_model->setHeaderText(col - 1, text);
}

bool SpreadGrid::isNumberCell(int col) const
{
    // The range is tested first, so the model is not asked for a column it does not have; such a
    // column counts as not numeric.
    return col >= 1 && col <= maxCols() && m_model->column(col - 1).type == SpreadCellType::Number;
}

bool SpreadGrid::colHidden(int col) const
{
    return isColumnHidden(col - 1);
}

void SpreadGrid::setColHidden(int col, bool hidden)
{
    // Remembered as well as applied: the next model reset sets the columns again from m_colHidden,
    // and a change made on the view alone would be lost there.
    m_colHidden.insert(col - 1, hidden);
    setColumnHidden(col - 1, hidden);
}

bool SpreadGrid::rowSelected(int row) const
{
    return row >= 1 && row <= maxRows() && selectionModel()->rowIntersectsSelection(row - 1, QModelIndex());
}

void SpreadGrid::setRowSelected(int row, bool selected)
{
    if (row < 1 || row > maxRows() || maxCols() == 0)
        return;
    // Column 0 stands for the row and the Rows flag widens the change to its cells; other rows
    // keep their state. The current row is not settled here: where commands act on the highlight,
    // it is brought back in line at the next input or grid operation.
    selectionModel()->select(m_model->index(row - 1, 0),
                             (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void SpreadGrid::clearRowSelection()
{
    selectionModel()->clearSelection();
}

int SpreadGrid::activeRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void SpreadGrid::setActiveCell(int col, int row)
{
    // Unlike setCurrentRow(), this neither scrolls nor tells the record; a change of record is
    // told when settleCurrent() next runs.
    const QModelIndex index = m_model->index(row - 1, col - 1);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

int SpreadGrid::firstShownColumn() const
{
    for (int col = 0; col < maxCols(); ++col) {
        if (!isColumnHidden(col))
            return col;
    }
    // Callers that need a valid index turn this into column 0.
    return -1;
}

int SpreadGrid::columnWidthForText(const QString& text) const
{
    // As the cells measure themselves: the style's size of an item showing the text, plus the
    // grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Without this flag the style takes the item as having no text and measures it too narrow.
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() + (showGrid() ? 1 : 0);
}

void SpreadGrid::setSortKey(int col, Qt::SortOrder order)
{
    // Only stores the key; the rows keep their order until resortRows().
    m_sortColumn = col;
    m_sortOrder = order;
}

void SpreadGrid::resortRows()
{
    // A key of 0 or past the last column leaves the rows as they are. Column 3 goes to the model
    // as 2.
    if (m_sortColumn >= 1 && m_sortColumn <= maxCols())
        m_model->sort(m_sortColumn - 1, m_sortOrder);
}

QVariant SpreadGrid::rowId(int row) const
{
    if (row < 1 || row > maxRows())
        return {};
    return m_model->rowId(row - 1);
}

QVariant SpreadGrid::firstSelectedId() const
{
    // The ranges of a selection come in no fixed row order, so the smallest top is looked for:
    // with 8 to 9 and 2 to 4 selected, the answer is the record of model row 2.
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first < 0 ? QVariant() : m_model->rowId(first);
}

QList<QVariant> SpreadGrid::selectedIds() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // Sorted first, because unique() only drops equal neighbours. Ranges 5 to 6, 1 to 2 and 2 to 2
    // give 1, 2, 5, 6, so a row met in two ranges gives its id once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<QVariant> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.append(m_model->rowId(row));
    return ids;
}

QVariant SpreadGrid::currentId() const
{
    // With no current row, activeRow() gives 0, which rowId() answers with an invalid id.
    return rowId(activeRow());
}

void SpreadGrid::setCommandsOnHighlightedRows(bool on)
{
    m_commandsOnHighlight = on;
    // Switching it on brings the current row and the highlight into agreement at once, without
    // waiting for the next key or click.
    settleCurrent(false);
}

bool SpreadGrid::setCurrentRecord(const QVariant& id)
{
    const int row = id.isValid() ? m_model->rowOfId(id) : -1;
    if (row < 0)
        return false;
    setCurrentRow(row + 1);
    return true;
}

void SpreadGrid::setCurrentRow(int row, int col)
{
    if (row < 1 || row > maxRows())
        return;
    // With col 0 the current column is kept. Without a current cell the value is -1 and, as for a
    // hidden column, the first one shown is taken.
    int column = col >= 1 && col <= maxCols() ? col - 1 : (currentIndex().isValid() ? currentIndex().column() : -1);
    if (column < 0 || isColumnHidden(column))
        column = firstShownColumn();
    const QModelIndex index = m_model->index(row - 1, std::max(column, 0));
    // This can emit highlightChanged() before settleCurrent() emits currentRecordChanged(), so a
    // slot on the first may run before the new record is told.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    settleCurrent(true);
}

void SpreadGrid::clearCurrentRecord()
{
    selectionModel()->clearSelection();
    // Both the highlight and the current cell have to go before settling: with a current row left,
    // keepCurrentHighlighted() would highlight it again.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    settleCurrent(false);
}

QModelIndex SpreadGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTableView::moveCursor(cursorAction, modifiers);
    // Rows are what the grids choose: Home and End go to the first or last row (with Ctrl) or stay
    // on the row, and never carry the view sideways to the first or last column.
    const QModelIndex current = currentIndex();
    // From model row 7, column 4, Ctrl+Home gives row 0, column 0 in the base class and row 0,
    // column 4 here.
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && moved.isValid() && current.isValid())
        return m_model->index(moved.row(), current.column());
    return moved;
}

QItemSelectionModel::SelectionFlags SpreadGrid::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Qt's own command for Ctrl with a moving key, Shift or not, moves the current row alone, away
    // from the rows the commands act on, and keepCurrentHighlighted would pull it back to them.
    // Without Shift the highlight goes with it; with Shift it stretches from where it began to the
    // row reached, Ctrl+Shift+End to the last row as Shift+Down to the next.
    if (m_commandsOnHighlight && event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (isMovingKey(key->key())) {
            if (!(key->modifiers() & Qt::ShiftModifier))
                return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
            // SelectCurrent replaces the last stretch instead of adding to it: from row 3, Shift
            // to row 5 and back to row 4 leaves 3 to 4 highlighted.
            if (selectionMode() == QAbstractItemView::ExtendedSelection)
                return QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void SpreadGrid::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current cell and the highlight first; settling before it would
    // compare the old record with itself.
    QTableView::keyPressEvent(event);
    settleCurrent(false);
}

void SpreadGrid::mousePressEvent(QMouseEvent* event)
{
    // Has to be read before the base class moves the current cell, or each click would look like
    // one on the current record.
    m_recordAtPress = currentId();
    QTableView::mousePressEvent(event);
    settleCurrent(false);
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* event)
{
    // A drag over the rows moves the current cell along. Settling without `always` tells a record
    // when the drag reaches it, not at each movement of the mouse.
    QTableView::mouseMoveEvent(event);
    settleCurrent(false);
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits clicked() in here, so cellClicked() and currentRecordClicked() go out
    // before this settling.
    QTableView::mouseReleaseEvent(event);
    settleCurrent(false);
}

void SpreadGrid::focusInEvent(QFocusEvent* event)
{
    // Read before the base class runs, which may itself set a current cell.
    const bool hadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(event);
    // The view makes its first cell current when the keyboard brings the focus; in a grid whose
    // commands act on the highlighted rows that would choose a record for the user.
    if (m_commandsOnHighlight && !hadCurrent && !selectionModel()->hasSelection())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    settleCurrent(false);
}

void SpreadGrid::settleCurrent(bool always)
{
    if (m_loading)
        return;
    // Comes before the id is read, because it may move the current row to another record.
    if (m_commandsOnHighlight)
        keepCurrentHighlighted();
    const QVariant id = currentId();
    // Validity is compared as well, so that a record and no record count as different however
    // their variants compare.
    if (!always && id == m_toldRecord && id.isValid() == m_toldRecord.isValid())
        return;
    // Stored before the signal: a slot that moves the current record comes back through here, and
    // its newer value must not be overwritten afterwards.
    m_toldRecord = id;
    Q_EMIT currentRecordChanged(id);
}

void SpreadGrid::keepCurrentHighlighted()
{
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    if (current.isValid() && selection->rowIntersectsSelection(current.row(), QModelIndex()))
        return;
    // The highlighted row nearest to the current one (or the first, with none current).
    int nearest = -1;
    // With row 5 current and rows 2 and 7 highlighted, the distances are 3 and 2, so 7 is taken.
    // At equal distance the row met first stays.
    for (const QItemSelectionRange& range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (nearest < 0 || (current.isValid() && std::abs(row - current.row()) < std::abs(nearest - current.row()))
                || (!current.isValid() && row < nearest))
                nearest = row;
        }
    }
    // With a highlighted row found, only the current cell moves and the highlight stays. With
    // none, the current row is highlighted again, which is why a Ctrl+click cannot clear the last
    // one.
    if (nearest >= 0)
        selection->setCurrentIndex(m_model->index(nearest, current.isValid() ? current.column() : 0), QItemSelectionModel::NoUpdate);
    else if (current.isValid())
        selection->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void SpreadGrid::rowsReplaced()
{
    // Resets made by a fill end here, since load() chooses the row itself once the fill is done.
    if (m_loading)
        return;
    // No caller said what becomes current: the grid chooses nothing for it.
    Q_ASSERT_X(false, "SpreadGrid", "rows put into the model outside a load");
    qCritical("SpreadGrid \"%s\": rows put into the model outside a load; no row is current", qPrintable(objectName()));
    // The empty place is not used for NoRow. The windows are still told, with an invalid id.
    choose(LoadChoice::NoRow, Place());
}
