/*
 * Holds a grid's columns and rows and answers Qt's views about them. The rows sit behind a
 * SpreadRowStore, either the list of values defined here or one handed to setRowStore(). Reading
 * goes from data() through cellValue() to the store, with cellText() turning values into text; an
 * edit goes through setData(), which checks it, to setCellValue(), which stores it and tells the
 * views. Columns come first, since setColumns() empties the rows. sort() reorders the store itself
 * and moves the persistent indexes with it.
 */
#include "core/SpreadModel.h"

#include "core/Tools.h"
#include "core/Globales.h"
#include "platform/OrdenTextos.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

// Judges by the stored type and not by the content: a QString "12" is no number here and has to go
// through numberOf().
bool isNumberType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The number a cell holds: a number, or a text in the user's notation (or with "." as the
// decimal point); nothing for an empty cell or a text that is no number.
std::optional<double> numberOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isNumberType(value))
        return value.toDouble();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's notation is tried first, so it decides for a text that both notations can read.
    // With a decimal comma, "12,5" is read here, and the C locale is left for a text such as
    // "12.5" that this try refuses.
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The rows as the windows give them: a list of values each.
class FilasDeValores : public SpreadRowStore
{
public:
    explicit FilasDeValores(std::vector<SpreadRow> filas = {})
        : m_filas(std::move(filas))
    {
    }
    size_t size() const override { return m_filas.size(); }
    QVariant id(size_t r) const override { return m_filas[r].id; }
    QVariant estado(size_t r) const override { return m_filas[r].estado; }
    // QList::value gives an invalid QVariant past the end, so a row with fewer cells than columns
    // reads as empty there.
    QVariant cell(size_t r, int col) const override { return m_filas[r].cells.value(col); }
    void setCell(size_t r, int col, const QVariant& value) override
    {
        QList<QVariant>& cells = m_filas[r].cells;
        // Fills the gap before a cell beyond the row's end: writing column 4 of a row with 2 cells
        // appends three invalid values, then sets the last.
        while (cells.size() <= col)
            cells.append(QVariant());
        cells[col] = value;
    }
    void reorder(const std::vector<size_t>& orden) override
    {
        std::vector<SpreadRow> filas;
        filas.reserve(orden.size());
        // Rows are moved out, not copied, so orden must name each old row exactly once: a repeated
        // row would come out emptied, and one left out would be lost.
        for (const size_t antigua : orden)
            filas.push_back(std::move(m_filas[antigua]));
        m_filas = std::move(filas);
    }

private:
    std::vector<SpreadRow> m_filas;
};

} // namespace

QString strFechaRejilla(const QDate& fecha)
{
    // The program's pattern writes months as "mm" ("dd/mm/yyyy" or "mm/dd/yyyy").
    QString pattern = gstrFormatoFecha.isEmpty() ? QStringLiteral("dd/mm/yyyy") : gstrFormatoFecha;
    // Qt takes "M" for the month and "m" for minutes, so "dd/mm/yyyy" has to become "dd/MM/yyyy".
    pattern.replace(u'm', u'M');
    return fecha.toString(pattern);
}

bool SpreadModel::isValidIndex(const QModelIndex& index) const
{
    // An index of another model, such as a proxy's, is refused, and so is one kept from before the
    // rows or columns shrank.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.row() < rowCount()
           && index.column() < columnCount();
}

SpreadModel::SpreadModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(std::make_unique<FilasDeValores>())
{
}

SpreadModel::~SpreadModel() = default;

void SpreadModel::setColumns(QList<SpreadColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Cells are found by column position, so rows made for the old columns would be read under the
    // wrong ones.
    m_rows = std::make_unique<FilasDeValores>();
    endResetModel();
}

void SpreadModel::setRows(std::vector<SpreadRow> rows)
{
    setRowStore(std::make_unique<FilasDeValores>(std::move(rows)));
}

void SpreadModel::setRowStore(std::unique_ptr<SpreadRowStore> rows)
{
    beginResetModel();
    // A null store becomes an empty one: m_rows is used without a check everywhere else.
    m_rows = rows ? std::move(rows) : std::make_unique<FilasDeValores>();
    endResetModel();
}

void SpreadModel::clear()
{
    setRows({});
}

void SpreadModel::setImages(QHash<int, QIcon> images)
{
    m_images = std::move(images);
    // With no rows there is no first or last cell to name in the signal. Only the decoration is
    // announced, as the values stay the same.
    if (m_rows->size() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DecorationRole});
}

void SpreadModel::setLocked(bool locked)
{
    // flags() and setData() read the lock at each call. setCellValue() does not, so the program
    // can still write cells while the user cannot.
    m_locked = locked;
}

int SpreadModel::rowOfId(const QVariant& id) const
{
    // Looks from the top, so the first row wins when an id is repeated, and the cost grows with
    // the number of rows.
    for (size_t r = 0; r < m_rows->size(); ++r) {
        if (m_rows->id(r) == id)
            return static_cast<int>(r);
    }
    return -1;
}

QVariant SpreadModel::cellValue(int r, int col) const
{
    if (r < 0 || r >= rowCount() || col < 0 || col >= columnCount())
        return {};
    return m_rows->cell(static_cast<size_t>(r), col);
}

SpreadRow SpreadModel::row(int r) const
{
    // There is no empty answer for a whole row, so a row out of range throws, where cellValue()
    // and rowId() give an invalid value.
    if (r < 0 || r >= rowCount())
        throw std::out_of_range("SpreadModel::row");
    SpreadRow fila;
    fila.id = m_rows->id(static_cast<size_t>(r));
    fila.estado = m_rows->estado(static_cast<size_t>(r));
    // Goes by the model's columns, so the copy has one cell for each, with an invalid value where
    // the store has none.
    for (int col = 0; col < columnCount(); ++col)
        fila.cells.append(m_rows->cell(static_cast<size_t>(r), col));
    return fila;
}

QVariant SpreadModel::rowId(int r) const
{
    if (r < 0 || r >= rowCount())
        return {};
    return m_rows->id(static_cast<size_t>(r));
}

std::optional<double> SpreadModel::cellNumber(int r, int col) const
{
    return numberOf(cellValue(r, col));
}

QString SpreadModel::cellText(int r, int col) const
{
    const QVariant value = cellValue(r, col);
    // Comes before the types: an empty check cell gives an empty text and not "0", and an empty
    // number is not formatted as zero.
    if (!value.isValid() || value.isNull())
        return {};
    const SpreadColumn& c = m_columns.at(col);
    switch (c.type) {
    case SpreadCellType::Picture:
        return {};
    case SpreadCellType::Check:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case SpreadCellType::Number: {
        const std::optional<double> number = numberOf(value);
        if (!number)
            return value.toString();
        // With a decimal comma and a grouping point, 1234.5 with 2 decimals and grouping gives
        // "1.234,50".
        return strFormatoNumero(*number, c.decimals, c.grouping);
    }
    case SpreadCellType::Date:
        // A value that is not a QDate, such as a date already written as text, is shown as it
        // stands.
        if (value.typeId() == QMetaType::QDate)
            return strFechaRejilla(value.toDate());
        break;
    case SpreadCellType::Text:
        break;
    }
    return value.toString();
}

void SpreadModel::setCellValue(int r, int col, const QVariant& value)
{
    if (r < 0 || r >= rowCount() || col < 0 || col >= columnCount())
        return;
    QVariant stored = value;
    // Turning the text into a double here lets later reads and sorts skip the parsing. A text that
    // is no number is stored unchanged.
    if (m_columns.at(col).type == SpreadCellType::Number && !isNumberType(value)) {
        if (const std::optional<double> number = numberOf(value))
            stored = *number;
    }
    m_rows->setCell(static_cast<size_t>(r), col, stored);
    const QModelIndex changed = index(r, col);
    // No roles are given, which tells the views that any of them may have changed: text, tooltip,
    // check state and picture come from the same value.
    Q_EMIT dataChanged(changed, changed);
}

QString SpreadModel::headerText(int col) const
{
    return col >= 0 && col < columnCount() ? m_columns.at(col).header : QString();
}

void SpreadModel::setHeaderText(int col, const QString& text)
{
    if (col < 0 || col >= columnCount())
        return;
    m_columns[col].header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

void SpreadModel::sort(int column, Qt::SortOrder order)
{
    // Qt uses column -1 for "no sorting"; here it leaves the rows in the order they have.
    if (column < 0 || column >= columnCount() || m_rows->size() < 2)
        return;
    const SpreadCellType type = m_columns.at(column).type;
    const size_t count = m_rows->size();

    // Keys are built once: comparing collation keys is much cheaper than collating texts.
    std::vector<std::optional<double>> numbers;
    std::vector<QCollatorSortKey> texts;
    const QCollator collator = platform::collatorDeOrden();
    if (type == SpreadCellType::Number || type == SpreadCellType::Check) {
        numbers.reserve(count);
        for (size_t r = 0; r < count; ++r) {
            const QVariant value = m_rows->cell(r, column);
            // An empty check cell counts as unchecked, so both get 0 and tie.
            numbers.push_back(type == SpreadCellType::Check ? std::optional<double>(value.toBool() ? 1 : 0) : numberOf(value));
        }
    } else if (type == SpreadCellType::Date) {
        numbers.reserve(count);
        for (size_t r = 0; r < count; ++r) {
            const QVariant value = m_rows->cell(r, column);
            // Julian day numbers follow the calendar, so dates compare as numbers. A value that is
            // not a valid QDate is treated as empty.
            numbers.push_back(value.typeId() == QMetaType::QDate && value.toDate().isValid()
                                  ? std::optional<double>(double(value.toDate().toJulianDay()))
                                  : std::nullopt);
        }
    } else if (type == SpreadCellType::Text) {
        texts.reserve(count);
        for (size_t r = 0; r < count; ++r)
            texts.push_back(collator.sortKey(m_rows->cell(r, column).toString()));
    }
    // At most one key list is filled, and count is at least 2, so an empty list means that the
    // column is of another type. A Picture column fills neither: its rows tie and stay in place.
    auto compare = [&](size_t a, size_t b) -> int {
        if (!numbers.empty()) {
            // When a key is missing, only its presence counts: empty against 5 gives 0 - 1 = -1,
            // so the empty one goes first, and two empty ones give 0.
            if (!numbers[a] || !numbers[b])
                return (numbers[a] ? 1 : 0) - (numbers[b] ? 1 : 0);
            return *numbers[a] < *numbers[b] ? -1 : (*numbers[a] > *numbers[b] ? 1 : 0);
        }
        if (!texts.empty())
            return texts[a].compare(texts[b]);
        return 0;
    };

    std::vector<size_t> sorted(count);
    std::iota(sorted.begin(), sorted.end(), size_t{0});
    // Descending order turns the test round instead of reversing the result, so tied rows keep
    // their order in both directions; empty cells then go last.
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        const int result = compare(a, b);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });

    // Has to be sent before the store changes, so that views can save what they hold by index.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(count);
    // sorted gives the old row for each new one, and this is its inverse. With sorted = {2, 0, 1},
    // old row 2 goes to 0, old row 0 to 1 and old row 1 to 2.
    for (size_t i = 0; i < count; ++i)
        newRowOf[sorted[i]] = static_cast<int>(i);
    m_rows->reorder(sorted);
    const QModelIndexList persistent = persistentIndexList();
    // Selections and the current cell are kept as persistent indexes: without this step they would
    // stay at the old row number and point to another record.
    for (const QModelIndex& old : persistent)
        changePersistentIndex(old, index(newRowOf[static_cast<size_t>(old.row())], old.column()));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int SpreadModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows->size());
}

int SpreadModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant SpreadModel::data(const QModelIndex& index, int role) const
{
    if (!isValidIndex(index))
        return {};
    const SpreadColumn& c = m_columns.at(index.column());
    const QVariant value = cellValue(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // These cells are drawn from the decoration or the check state; a text here would appear
        // beside the picture or the box.
        if (c.type == SpreadCellType::Picture || c.type == SpreadCellType::Check)
            return {};
        return cellText(index.row(), index.column());
    case Qt::EditRole:
    // The raw value, so an editor starts from the full number and not from the one rounded for
    // display.
    case ValueRole:
        return value;
    case Qt::ToolTipRole:
        return c.toolTip ? QVariant(cellText(index.row(), index.column())) : QVariant();
    case Qt::DecorationRole:
        if (c.type == SpreadCellType::Picture && value.isValid()) {
            // A number is a key of the image list, and one that is not in it gives an empty icon;
            // another value is taken as the picture itself.
            if (isNumberType(value))
                return m_images.value(value.toInt());
            return value;
        }
        return {};
    case Qt::CheckStateRole:
        if (c.type == SpreadCellType::Check)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = c.alignment;
        // Each direction is completed alone: a column that sets only Qt::AlignTop keeps it and
        // still gets its left or right default.
        if (!(alignment & Qt::AlignHorizontal_Mask))
            alignment |= c.type == SpreadCellType::Number ? Qt::AlignRight : Qt::AlignLeft;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return QVariant::fromValue(alignment);
    }
    case IdRole:
        return m_rows->id(static_cast<size_t>(index.row()));
    case EstadoRole:
        return m_rows->estado(static_cast<size_t>(index.row()));
    default:
        return {};
    }
}

bool SpreadModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isValidIndex(index))
        return false;
    const SpreadColumn& c = m_columns.at(index.column());
    if (!c.editable || m_locked)
        return false;
    if (c.type == SpreadCellType::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        // Only Qt::Checked stores true; a partial check is stored as false.
        setCellValue(index.row(), index.column(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || c.type == SpreadCellType::Picture)
        return false;
    if (c.type == SpreadCellType::Number && !isNumberType(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            setCellValue(index.row(), index.column(), QVariant());
            return true;
        }
        // The refusal has to be made here, since setCellValue() would store the unreadable text.
        // Returning false leaves the old number in the cell.
        if (!numberOf(text))
            return false;
    }
    setCellValue(index.row(), index.column(), value);
    return true;
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_columns.at(section).header;
        return {};
    }
    if (section < 0 || section >= rowCount())
        return {};
    // Counts positions from 1, so the numbers stay in place when sorting moves the records.
    if (role == Qt::DisplayRole)
        return section + 1;
    return {};
}

bool SpreadModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // setHeaderText() also sends headerDataChanged, which Qt expects from a successful
    // setHeaderData().
    setHeaderText(section, value.toString());
    return true;
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const
{
    if (!isValidIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const SpreadColumn& c = m_columns.at(index.column());
    // The same conditions as in setData(), so that a view does not offer an edit that would be
    // refused. A check is toggled in place, without an editor.
    if (c.editable && !m_locked) {
        if (c.type == SpreadCellType::Check)
            result |= Qt::ItemIsUserCheckable;
        else if (c.type != SpreadCellType::Picture)
            result |= Qt::ItemIsEditable;
    }
    return result;
}
