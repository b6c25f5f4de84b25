#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// The model behind every list grid: columns described once, rows of plain values replaced in one
// reset. Sorting happens in the model itself, so view rows and model rows are the same.
enum class SpreadCellType { Text, Number, Picture, Check, Date };

struct SpreadColumn
{
    QString header;                   // a number ("0062") is translated by TraducirFormulario
    SpreadCellType type = SpreadCellType::Text;
    bool hidden = false;
    bool editable = false;
    int decimals = 2;                 // Number: digits after the separator
    bool grouping = false;            // Number: thousands separator shown
    Qt::Alignment alignment = {};     // default: numbers right, the rest left, both centred vertically
    Qt::TextElideMode elide = Qt::ElideRight;  // where a text too long for the cell loses characters
    bool toolTip = false;             // the cell's whole text is its tooltip
};

// A date as the grids show it, in the program's date pattern (gstrFormatoFecha).
QString strFechaRejilla(const QDate& fecha);

struct SpreadRow
{
    QVariant id;                      // the record id, given back through IdRole
    QList<QVariant> cells;            // one per column; Number: a number, Picture: QPixmap/QIcon/QImage
                                      // or the number of a picture of the model's image list, Check:
                                      // bool, Date: a QDate (shown in gstrFormatoFecha); a missing or
                                      // null cell shows empty
    QVariant estado{};                // what the row stands for beyond its cells (a batch with send
                                      // history…), given back through EstadoRole; the windows decide
                                      // by it, never by the picture a cell shows
};

// Rows kept in a form of their own by whoever loads them: a grid of a million orders keeps its
// numbers as numbers and one text per beneficiary instead of a list of values per row. The model
// reads the values through it whenever a cell is shown, sorted or read, and gets the same values a
// SpreadRow with those cells would give.
class SpreadRowStore
{
public:
    virtual ~SpreadRowStore() = default;
    virtual size_t size() const = 0;
    virtual QVariant id(size_t r) const = 0;
    virtual QVariant estado(size_t r) const = 0;
    // A cell's value; a column beyond the row's cells gives an invalid QVariant.
    virtual QVariant cell(size_t r, int col) const = 0;
    // Keeps the value exactly as given (the model has already made it what the column keeps).
    virtual void setCell(size_t r, int col, const QVariant& value) = 0;
    // Puts the rows in that order: the new row i is the old row orden[i].
    virtual void reorder(const std::vector<size_t>& orden) = 0;
};

class SpreadModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,    // the row's record id
        ValueRole,                    // the cell's stored value (numbers as numbers)
        EstadoRole,                   // the row's state (SpreadRow::estado)
    };

    explicit SpreadModel(QObject* parent = nullptr);
    ~SpreadModel() override;

    // Both reset the model; setColumns also drops the rows.
    void setColumns(QList<SpreadColumn> columns);
    void setRows(std::vector<SpreadRow> rows);
    void setRowStore(std::unique_ptr<SpreadRowStore> rows);
    void clear();

    // The pictures that Picture cells holding a number show (an image list: 1, 2, 7 …).
    void setImages(QHash<int, QIcon> images);
    // A locked model lets no cell be edited, whatever its column allows.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    const QList<SpreadColumn>& columns() const { return m_columns; }
    const SpreadColumn& column(int col) const { return m_columns.at(col); }
    // A copy of the row; rowId() gives its id alone.
    SpreadRow row(int r) const;
    QVariant rowId(int r) const;
    // The row holding a record id; -1 when none does.
    int rowOfId(const QVariant& id) const;

    // What a cell shows as text: numbers in the user's notation with the column's decimals, a
    // check "1" or "0", a picture nothing.
    QString cellText(int r, int col) const;
    QVariant cellValue(int r, int col) const;
    // The number a cell holds (a number, or a text in the user's notation); nothing when empty.
    std::optional<double> cellNumber(int r, int col) const;
    // Replaces a cell's value (a number column keeps a text that reads as a number as that number).
    void setCellValue(int r, int col, const QVariant& value);

    QString headerText(int col) const;
    void setHeaderText(int col, const QString& text);

    // Reorders the rows by one column; equal values keep their order. Numbers compare as numbers,
    // texts in the user's alphabetical order ignoring case, empty cells first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool isValidIndex(const QModelIndex& index) const;

    QList<SpreadColumn> m_columns;
    std::unique_ptr<SpreadRowStore> m_rows;
    QHash<int, QIcon> m_images;
    bool m_locked = false;
};
