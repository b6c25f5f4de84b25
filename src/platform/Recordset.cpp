// A forward-only result of a query: its rows read in turn, its fields by name or position.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseInternal.h"

#include <QByteArray>

namespace platform {

namespace {

// Folds A to Z alone and compares other bytes as they are: "Nombre" equals "NOMBRE", but "año"
// differs from "AÑO", whose Ñ has other UTF-8 bytes. The lengths are compared in bytes.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;

// Gives its own statement back through close() before taking the other's state. Without the
// self-check, assigning a recordset to itself would close the very result it should keep.
Recordset& Recordset::operator=(Recordset&& other) noexcept
{
    if (this != &other) {
        close();
        m_state = std::move(other.m_state);
    }
    return *this;
}

Recordset::~Recordset()
{
    close();
}

bool Recordset::isOpen() const
{
    return m_state && m_state->stmt;
}

bool Recordset::eof() const
{
    return !m_state || m_state->eof;
}

void Recordset::moveNext()
{
    if (eof())
        throw usageError(ErrorNumber::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    sqlite3_stmt* stmt = m_state->stmt;
    const int rc = sqlite3_step(stmt);
    // Runs before the result is looked at, so a row, the end and an error all pass through it.
    m_state->cache->endWait();
    if (rc == SQLITE_ROW)
        return;
    // Set for an error as well as for the end. A statement that is stepped again after its reset
    // starts over from the first row; with eof set, the next moveNext() throws NoCurrentRecord
    // instead.
    m_state->eof = true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt); // ends the read at once
        return;
    }
    sqlite3* db = sqlite3_db_handle(stmt);
    // The error is built before the statement is reset and thrown after it, so a failed read does
    // not stay open behind the exception.
    const AppError error = engineError(db, rc);
    sqlite3_reset(stmt);
    throw error;
}

// Hands the statement and the state back to the cache they came from. The state is moved away
// last, because the two calls before it still read it. A second close() finds no state and
// returns, so the destructor may follow an explicit close.
void Recordset::close()
{
    if (!m_state)
        return;
    if (m_state->stmt && m_state->cache) {
        Database::Cache* cache = m_state->cache;
        cache->removeLive(m_state.get());
        cache->release(m_state->stmt);
        cache->keepState(std::move(m_state));
    }
    m_state.reset();
}

int Recordset::fieldCount() const
{
    return isOpen() ? sqlite3_column_count(m_state->stmt) : 0;
}

QString Recordset::fieldName(int index) const
{
    if (!isOpen() || index < 0 || index >= fieldCount())
        throw usageError(ErrorNumber::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección."));
    return QString::fromUtf8(sqlite3_column_name(m_state->stmt, index));
}

// Guards the accessors by position: SQLite's column functions have no defined result for a wrong
// index or without a current row. The index is checked first, so a wrong one gives ItemNotFound
// even past the last row.
sqlite3_stmt* Recordset::currentRow(int index) const
{
    if (!isOpen() || index < 0 || index >= m_state->columns)
        throw usageError(ErrorNumber::ItemNotFound, QStringLiteral("Elemento no encontrado en esta colección."));
    if (m_state->eof)
        throw usageError(ErrorNumber::NoCurrentRecord, QStringLiteral("No hay registro activo."));
    return m_state->stmt;
}

bool Recordset::isNull(int index) const
{
    return sqlite3_column_type(currentRow(index), index) == SQLITE_NULL;
}

// SQLite converts what is stored: Null gives 0 and the text "12abc" gives 12. Ask isNull() first
// where Null and 0 must differ.
qlonglong Recordset::integer(int index) const
{
    return static_cast<qlonglong>(sqlite3_column_int64(currentRow(index), index));
}

double Recordset::real(int index) const
{
    return sqlite3_column_double(currentRow(index), index);
}

// The view points into SQLite's own memory and copies nothing: it ends with the next moveNext() or
// close(), so copy what must last longer. Null gives an empty view.
std::string_view Recordset::utf8(int index) const
{
    sqlite3_stmt* stmt = currentRow(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    if (!text)
        return {};
    // The length is asked after the text: sqlite3_column_text may convert the value, and the count
    // must be that of the converted UTF-8 bytes.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))};
}

// Keeps the stored type of the value, not the declared type of the column. Texts and blobs are
// copied, so the result outlives the row.
QVariant Recordset::field(int index) const
{
    sqlite3_stmt* stmt = currentRow(index);
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, index);
        const int size = sqlite3_column_bytes(stmt, index);
        return QVariant(QByteArray(static_cast<const char*>(data), size));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        const int size = sqlite3_column_bytes(stmt, index);
        return QVariant(QString::fromUtf8(text, size));
    }
    }
}

// Searches the columns from the left, so of two with the same name the first is found. A closed
// recordset gives ItemNotFound; past the last row a known name gives NoCurrentRecord, thrown by
// field(int).
QVariant Recordset::field(std::string_view name) const
{
    if (isOpen()) {
        for (int i = 0; i < m_state->columns; ++i) {
            const char* column = sqlite3_column_name(m_state->stmt, i);
            if (column && equalsIgnoringAsciiCase(column, name))
                return field(i);
        }
    }
    throw usageError(ErrorNumber::ItemNotFound,
                     QStringLiteral("Elemento no encontrado en esta colección: ") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

bool Recordset::isNull(std::string_view name) const
{
    return field(name).isNull();
}

QString Recordset::text(std::string_view name) const
{
    const QVariant value = field(name);
    if (value.isNull())
        return QString(QLatin1String(""));
    return value.toString();
}

// Converts through QVariant, not SQLite: the text "12abc" gives 0 here but 12 by position.
qlonglong Recordset::integer(std::string_view name) const
{
    const QVariant value = field(name);
    if (value.isNull())
        return 0;
    return value.toLongLong();
}

} // namespace platform
