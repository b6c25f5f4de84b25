// The connection's statements: prepared once and kept for reuse, bound with values, run.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseInternal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTime>

#include <sodium.h>

namespace platform {

namespace {

// Idle prepared statements kept for reuse; beyond this they are finalized.
constexpr std::size_t kMaxIdleStatements = 256;
// At this many, entryFor empties the address map, which costs a lookup by text on the next use of
// each statement; the statements themselves stay in idle.
constexpr std::size_t kMaxKnownAddresses = 1024;
constexpr std::size_t kMaxSpareStates = 16;

// Writes text as UTF-8 at `out`, which has room for three bytes per UTF-16 unit, and gives the
// end; nullptr for a text with a lone surrogate, which QString::toUtf8() writes its own way.
char* utf8Into(char* out, QStringView text)
{
    // Three bytes per unit are enough: a unit outside a surrogate pair takes one to three, and a
    // pair takes four for its two units.
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *out++ = static_cast<char>(unit);
        } else if (unit < 0x800) {
            *out++ = static_cast<char>(0xC0 | (unit >> 6));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = static_cast<char>(0xE0 | (unit >> 12));
            *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            // ++i consumes the low half, so the loop goes on after the pair. U+1F600 is D83D DE00
            // in UTF-16 and becomes F0 9F 98 80.
            const char32_t codePoint = QChar::surrogateToUcs4(unit, units[++i]);
            *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            // Bytes already written stay in the buffer, but bindText does not move its position,
            // so the next text overwrites them.
            return nullptr;
        }
    }
    return out;
}

// Where the text values of one statement are written as UTF-8 before they are bound: a buffer
// of the connection, so that binding allocates nothing. A statement run to its end within
// Database::execute reads them from there (SQLITE_STATIC); one a Recordset keeps gets the
// engine's own copy (SQLITE_TRANSIENT), as the buffer serves the next statement.
struct TextSlots
{
    // Null means that no buffer was set aside, and bindText then converts each text on its own.
    char* next = nullptr;
    sqlite3_destructor_type lifetime = SQLITE_TRANSIENT;
};

int bindText(sqlite3_stmt* stmt, int index, const QString& text, TextSlots& place)
{
    if (place.next) {
        char* const start = place.next;
        if (char* const end = utf8Into(start, text)) {
            // Moving past the text just written keeps it intact while the next one is added, which
            // SQLITE_STATIC needs until the statement is reset.
            place.next = end;
            // Never a null pointer: an empty (even a null) QString binds "", not NULL.
            return sqlite3_bind_text(stmt, index, start, static_cast<int>(end - start), place.lifetime);
        }
    }
    // This conversion dies on return, so the engine has to copy it whatever lifetime the buffer's
    // texts have.
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Any other value: Null, a Yes/No, other numbers, bytes, dates, and anything with a text form.
int bindOther(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Yes is stored as -1 and not as 1, so SQL that tests for "= 1" does not find it.
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
            break;
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT because bytes is gone before the statement runs.
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime: {
            // Dates are stored as text whose alphabetical order is also their order in time. 5
            // March 2024 at 14:07:09.250 becomes "2024-03-05 14:07:09", without the milliseconds.
            QString text;
            if (value.typeId() == QMetaType::QDate)
                text = value.toDate().toString(Qt::ISODate);
            else if (value.typeId() == QMetaType::QTime)
                text = value.toTime().toString(QStringLiteral("HH:mm:ss"));
            else
                text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QByteArray utf8 = text.toUtf8();
            rc = sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    return rc;
}

// Binds one value at a 1-based index and throws on failure. The statement stays with the caller,
// so query and run release it in their catch blocks. A null value is given UnknownType to reach
// bindOther, which binds NULL.
void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, TextSlots& place)
{
    // The kinds a statement binds most are read in place, without a conversion.
    const int type = value.isNull() ? QMetaType::UnknownType : value.typeId();
    int rc = SQLITE_OK;
    switch (type) {
    case QMetaType::QString:
        rc = bindText(stmt, index, *static_cast<const QString*>(value.constData()), place);
        break;
    case QMetaType::Int:
        rc = sqlite3_bind_int64(stmt, index, *static_cast<const int*>(value.constData()));
        break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong*>(value.constData()));
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, index, *static_cast<const double*>(value.constData()));
        break;
    default:
        rc = bindOther(stmt, index, value);
        break;
    }
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

// Statements whose texts would need more than this are bound through copies of their own, so
// that one long text does not keep a large buffer for the connection's life.
constexpr std::size_t kMaxTextBuffer = 64 * 1024;

// Binds every parameter anew. That is required because sqlite3_reset keeps old bindings, and those
// of an earlier run may point into a buffer that has since been rewritten or moved.
void bindAll(sqlite3* db, sqlite3_stmt* stmt, std::span<const QVariant> params, std::vector<char>& buffer,
             sqlite3_destructor_type lifetime)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    // Without this check a missing value would not fail: a reused statement would run with what an
    // earlier call bound there.
    if (static_cast<std::size_t>(expected) != params.size())
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       QStringLiteral("La sentencia espera %1 valores y recibe %2.").arg(expected).arg(params.size()));
    // Starting at 1 keeps the buffer from being empty, so even a lone empty text gets a real
    // pointer and binds "" instead of NULL. Texts of 5 and 10 units ask for 1 + 15 + 30 = 46
    // bytes.
    std::size_t room = 1;
    for (const QVariant& value : params)
        if (value.typeId() == QMetaType::QString)
            room += 3 * static_cast<std::size_t>(static_cast<const QString*>(value.constData())->size());
    TextSlots place;
    if (room <= kMaxTextBuffer) {
        // The buffer grows here, before the first bind, because resizing it between two binds
        // would move texts already bound by address.
        if (buffer.size() < room)
            buffer.resize(room);
        place = {buffer.data(), lifetime};
    }
    // SQLite numbers parameters from 1, the span from 0.
    for (int i = 0; i < expected; ++i)
        bindValue(db, stmt, i + 1, params[i], place);
}

} // namespace

void execRaw(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    // The message is allocated by sqlite3_exec and has to be freed here; it stays null on success,
    // which sqlite3_free accepts.
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

Database::Cache::~Cache()
{
    // sodium_memzero is used because a plain memset just before the memory is freed may be
    // optimized away.
    sodium_memzero(key.data(), static_cast<std::size_t>(key.size()));
}

// Finds or creates the entry for a text, first by the address of its characters, which spares a
// search by content for SQL literals used again and again.
Database::Cache::Idle::value_type& Database::Cache::entryFor(std::string_view sql)
{
    const auto known = byAddress.find(sql.data());
    // The address alone proves nothing: a text built at run time may be freed and another one
    // placed there, so the content is compared too.
    if (known != byAddress.end() && known->second->first == sql)
        return *known->second;
    auto found = idle.find(sql);
    if (found == idle.end())
        found = idle.emplace(std::string(sql), std::vector<sqlite3_stmt*>()).first;
    if (byAddress.size() >= kMaxKnownAddresses)
        byAddress.clear(); // texts built at run time would otherwise add addresses without end
    // The map keeps a pointer to the entry inside idle, so entries must not move or be erased
    // while byAddress knows them; finalizeAll empties both together.
    byAddress.insert_or_assign(sql.data(), &*found);
    return *found;
}

sqlite3_stmt* Database::Cache::acquire(sqlite3* db, std::string_view sql)
{
    return acquire(db, sql, entryFor(sql));
}

// Hands out an idle statement or prepares a new one. Either way it is out of the cache until
// release, so a second use of the same SQL in the meantime gets a statement of its own.
sqlite3_stmt* Database::Cache::acquire(sqlite3* db, std::string_view sql, Idle::value_type& entry)
{
    if (!entry.second.empty()) {
        sqlite3_stmt* stmt = entry.second.back();
        entry.second.pop_back();
        --idleCount;
        return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    endWait(); // reading the schema may have waited
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
    // SQLite reports success with no statement for a text of blanks or comments alone.
    if (!stmt)
        throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("La sentencia SQL está vacía."));
    // SQLite prepares the first statement and points tail at what follows. "SELECT 1; " leaves a
    // blank and passes; "SELECT 1; SELECT 2" leaves " SELECT 2" and is refused, where otherwise
    // the second part would be silently dropped.
    const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        sqlite3_finalize(stmt);
        throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("Se esperaba una sola sentencia SQL."));
    }
    return stmt;
}

std::unique_ptr<Recordset::State> Database::Cache::newState()
{
    if (spareStates.empty())
        return std::make_unique<Recordset::State>();
    // A spare state keeps its allocation but is overwritten with a fresh one, so nothing of its
    // former Recordset shows through.
    std::unique_ptr<Recordset::State> state = std::move(spareStates.back());
    spareStates.pop_back();
    *state = Recordset::State();
    return state;
}

void Database::Cache::keepState(std::unique_ptr<Recordset::State> state)
{
    if (spareStates.size() < kMaxSpareStates)
        spareStates.push_back(std::move(state));
}

// For callers without the entry at hand: it is looked up by the SQL text the statement itself
// carries, so this must come before any finalize.
void Database::Cache::release(sqlite3_stmt* stmt)
{
    release(stmt, entryFor(std::string_view(sqlite3_sql(stmt))));
}

void Database::Cache::release(sqlite3_stmt* stmt, Idle::value_type& entry)
{
    // The result is ignored because sqlite3_reset repeats the error of the last step, which is not
    // a failure of the reset. Resetting also ends the read that an unfinished statement holds
    // open.
    sqlite3_reset(stmt);
    // The limit counts idle statements of all texts together, not those of one entry.
    if (idleCount >= kMaxIdleStatements) {
        sqlite3_finalize(stmt);
        return;
    }
    entry.second.push_back(stmt);
    ++idleCount;
}

// Finalizes live and idle statements alike, since SQLite refuses to close a connection with
// sqlite3_close while any remain.
void Database::Cache::finalizeAll()
{
    while (Recordset::State* state = live) {
        // Unlinking the state is what moves live on to the next one and lets the loop end.
        removeLive(state);
        sqlite3_finalize(state->stmt);
        state->stmt = nullptr;
        // The Recordset may outlive the cache: without statement or cache it stands at its end and
        // has nothing to give back.
        state->cache = nullptr;
        state->eof = true;
    }
    for (auto& entry : idle)
        for (sqlite3_stmt* stmt : entry.second)
            sqlite3_finalize(stmt);
    byAddress.clear();
    idle.clear();
    idleCount = 0;
}

// Runs the statement up to its first row and hands it to the Recordset, which is registered as
// live so that finalizeAll can reach it. Errors of the first step are thrown here, before a
// Recordset exists.
Recordset Database::query(std::string_view sql, const QVariantList& params)
{
    sqlite3_stmt* stmt = m_cache->acquire(m_db, sql);
    try {
        bindAll(m_db, stmt, valuesOf(params), m_cache->texts, SQLITE_TRANSIENT);
    } catch (...) {
        m_cache->release(stmt);
        throw;
    }
    const int rc = sqlite3_step(stmt);
    m_cache->endWait();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // The error is built before release, because resetting or finalizing the statement may
        // change what the connection reports.
        const AppError error = engineError(m_db, rc);
        m_cache->release(stmt);
        throw error;
    }
    Recordset result;
    result.m_state = m_cache->newState();
    Recordset::State& state = *result.m_state;
    state.stmt = stmt;
    state.cache = m_cache.get();
    state.eof = rc == SQLITE_DONE;
    state.columns = sqlite3_column_count(stmt);
    // With no rows there is nothing left to read, so the statement is reset at once and holds no
    // lock while the Recordset lives.
    if (state.eof)
        sqlite3_reset(stmt);
    // The list keeps the address of the state, not of the Recordset, so returning the Recordset
    // does not invalidate it.
    m_cache->addLive(&state);
    return result;
}

qlonglong Database::execute(std::string_view sql, const QVariantList& params)
{
    return executeValues(sql, valuesOf(params));
}

qlonglong Database::executeValues(std::string_view sql, std::span<const QVariant> params)
{
    run(sql, params, false);
    // sqlite3_changes tells the rows of the latest INSERT, UPDATE or DELETE; after another kind of
    // statement it still gives the earlier count.
    return sqlite3_changes(m_db);
}

bool Database::hasRow(std::string_view sql, const QVariantList& params)
{
    return hasRowValues(sql, valuesOf(params));
}

bool Database::hasRowValues(std::string_view sql, std::span<const QVariant> params)
{
    return run(sql, params, true) == SQLITE_ROW;
}

// Runs a statement to its end, discarding its rows, or just to its first row. Gives SQLITE_DONE
// or, with firstRowOnly, possibly SQLITE_ROW; any other result is thrown after the statement is
// back in the cache.
int Database::run(std::string_view sql, std::span<const QVariant> params, bool firstRowOnly)
{
    // The statement's entry in the cache, found once for taking the statement and putting it back.
    auto& entry = m_cache->entryFor(sql);
    sqlite3_stmt* stmt = m_cache->acquire(m_db, sql, entry);
    int rc = SQLITE_OK;
    try {
        bindAll(m_db, stmt, params, m_cache->texts, SQLITE_STATIC);
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW && !firstRowOnly);
        m_cache->endWait();
    } catch (...) {
        m_cache->release(stmt, entry);
        throw;
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const AppError error = engineError(m_db, rc);
        m_cache->release(stmt, entry);
        throw error;
    }
    // This also resets a statement stopped at its first row, before another call can rewrite the
    // text buffer it is bound to.
    m_cache->release(stmt, entry);
    return rc;
}

void Database::executeScript(const QString& sql)
{
    // A guard, so that the wait is ended also when execRaw throws.
    const auto waited = qScopeGuard([this] { m_cache->endWait(); });
    // sqlite3_exec runs the statements in order and stops at the first that fails; the earlier
    // ones stay done unless the script opened a transaction.
    execRaw(m_db, sql.toUtf8());
}

qlonglong Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

} // namespace platform
