#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"
#include "platform/SqliteTextFunctions.h"

#include <QByteArray>
#include <QDir>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTime>

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// How long a statement waits for a lock that another program holds before it reports the
// database as in use. It must outlast a group of another program's import (a quarter of a second
// of writes and their commit, on a slow disk too): that program then lets the waiting one in
// before it writes again.
constexpr int kBusyTimeoutMs = 5000;
// The steps of that wait: short, as the program that lets this one in waits for it meanwhile.
constexpr int kBusyStepsMs[] = {1, 2, 5, 10};
// How long a commit lets programs that wait for the database take their turn, at most.
constexpr int kTurnMs = 100;

// Idle prepared statements kept for reuse; beyond this they are finalized.
constexpr std::size_t kMaxIdleStatements = 256;
constexpr std::size_t kMaxKnownAddresses = 1024;
constexpr std::size_t kMaxSpareStates = 16;

// The name the export target gets while attached.
constexpr const char* kExportSchema = "quelmar_export";

// The cipher settings every file is written and read with (those SQLCipher 3 files have always
// had), set explicitly so that a library with other defaults still reads the files. The last two
// are unknown to SQLCipher 3, which passes over them; later versions need them.
constexpr const char* kCipherSettings[] = {
    "PRAGMA %1cipher = 'aes-256-cbc'",
    "PRAGMA %1cipher_page_size = 1024",
    "PRAGMA %1kdf_iter = 64000",
    "PRAGMA %1fast_kdf_iter = 2",
    "PRAGMA %1cipher_use_hmac = ON",
    "PRAGMA %1cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA %1cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
};

// Test seam: the most pages a file written by exportTo may grow to (0: no limit), so that tests
// meet a full disk where the engine itself reports it.
qint64 s_exportPageLimit = 0;

long numberFor(int extended, int systemErrno, const QString& message)
{
    switch (extended & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
            return ErrorNumber::DuplicateKey;
        return ErrorNumber::DatabaseGeneric;
    case SQLITE_FULL:
        return ErrorNumber::DatabaseDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorNumber::DatabaseInUse;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorNumber::NotADatabase;
    case SQLITE_IOERR:
        if (systemErrno == ENOSPC)
            return ErrorNumber::DatabaseDiskFull;
        return ErrorNumber::DatabaseGeneric;
    case SQLITE_ERROR:
        // Errors raised inside SQL functions (the export) keep only the engine's text.
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
            return ErrorNumber::DatabaseDiskFull;
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY))
            || message == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED)))
            return ErrorNumber::DatabaseInUse;
        if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)))
            return ErrorNumber::NotADatabase;
        return ErrorNumber::DatabaseGeneric;
    default:
        return ErrorNumber::DatabaseGeneric;
    }
}

// A write refused because the database's file, or its folder, where every change writes its
// journal beside the file, cannot be written; "" for another failure.
QString readOnlyMessage(sqlite3* db, int extended)
{
    const int primary = extended & 0xFF;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN)
        return {};
    const char* name = sqlite3_db_filename(db, "main");
    if (!name || !*name)
        return {};
    const QFileInfo file(QString::fromUtf8(name));
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("No se puede escribir en la carpeta de la base de datos:\r\n'") + folder
               + QStringLiteral("'\r\nCada cambio escribe su diario junto al fichero de la base de datos: se necesita "
                                "permiso de escritura en esa carpeta.");
    if (primary == SQLITE_READONLY && file.exists() && !file.isWritable())
        return QStringLiteral("No se puede escribir en el fichero de la base de datos:\r\n'") + file.absoluteFilePath()
               + QStringLiteral("'\r\nEstá protegido contra escritura.");
    return {};
}

// Whether the failure comes from the connection's file no longer being the one at its path:
// renamed, removed or replaced by another file while open. Every write then fails, and only
// opening the path again mends it.
bool fileMoved(sqlite3* db, int extended)
{
    if (extended == SQLITE_READONLY_DBMOVED)
        return true;
    switch (extended & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        break;
    default:
        return false; // the statement's own fault, wherever the file is
    }
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

QString movedMessage(sqlite3* db)
{
    return QStringLiteral("El fichero de la base de datos se ha sustituido o movido mientras estaba abierto:\r\n'")
           + QString::fromUtf8(sqlite3_db_filename(db, "main")) + QStringLiteral("'\r\nCierre el programa y vuelva a iniciarlo.");
}

// A lock refused: one that another connection holds (the engine's "database is locked", also as
// the text of an error inside an SQL function), or a table that a statement of this connection
// is reading ("database table is locked").
QString inUseMessage(int extended, const QString& message)
{
    if ((extended & 0xFF) == SQLITE_LOCKED || message == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED)))
        return QStringLiteral("La base de datos está ocupada con otra operación. Vuelva a intentarlo en unos momentos.");
    return QStringLiteral("Otro programa está usando la base de datos. Vuelva a intentarlo en unos momentos.");
}

// The engine's refusal in Spanish where it is about the file, the disk, a key or the locks,
// whatever the statement, or a value missing where the table needs one (named as the engine
// names it, "Tabla.Columna"); "" for another fault of a statement, a mistake of the program's own.
QString spanishFailure(int extended, long number, int systemErrno, const QString& message)
{
    switch (number) {
    case ErrorNumber::DatabaseDiskFull:
        return QStringLiteral("No queda espacio en el disco para la base de datos.");
    case ErrorNumber::NotADatabase:
        return QStringLiteral("El fichero no es una base de datos válida: está dañado o su clave no es la de Quelmar.");
    case ErrorNumber::DuplicateKey:
        return QStringLiteral("Ya existe un registro con la misma clave.");
    default:
        break;
    }
    if (extended == SQLITE_CONSTRAINT_NOTNULL) {
        const qsizetype names = message.indexOf(QLatin1String(": "));
        return QStringLiteral("Falta un dato obligatorio") + (names < 0 ? QString() : message.mid(names)) + u'.';
    }
    switch (extended & 0xFF) {
    case SQLITE_IOERR:
        return QStringLiteral("Error de E/S en el disco al leer o escribir la base de datos.")
               + (systemErrno != 0 ? u' ' + systemErrorText(systemErrno) : QString());
    case SQLITE_CANTOPEN:
        return QStringLiteral("No se puede abrir el fichero de la base de datos.");
    case SQLITE_READONLY:
        return QStringLiteral("La base de datos no se puede modificar: está abierta solo para lectura.");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("No tiene permiso para esta operación en la base de datos.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Un dato es demasiado grande para la base de datos.");
    case SQLITE_PROTOCOL:
        return QStringLiteral("Ha fallado el bloqueo de la base de datos entre los programas que la usan. "
                              "Vuelva a intentarlo en unos momentos.");
    default:
        return {};
    }
}

AppError engineError(sqlite3* db, int rc)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db && fileMoved(db, extended))
        return AppError(ErrorNumber::DatabaseGeneric, QString(), movedMessage(db));
    const int systemErrno = db ? sqlite3_system_errno(db) : 0;
    const long number = numberFor(extended, systemErrno, message);
    if (number == ErrorNumber::DatabaseInUse)
        return AppError(number, QString(), inUseMessage(extended, message));
    const QString readOnly = db ? readOnlyMessage(db, extended) : QString();
    if (!readOnly.isEmpty())
        return AppError(number, QString(), readOnly);
    const QString spanish = spanishFailure(extended, number, systemErrno, message);
    return AppError(number, QString(), spanish.isEmpty() ? message : spanish);
}

AppError usageError(long number, const QString& description)
{
    return AppError(number, QString(), description);
}

void execRaw(sqlite3* db, const QByteArray& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

void pinCipherSettings(sqlite3* db, const QString& schemaPrefix)
{
    for (const char* pragma : kCipherSettings)
        execRaw(db, QString::fromLatin1(pragma).arg(schemaPrefix).toUtf8());
}

struct SqliteCloser
{
    sqlite3* db;
    ~SqliteCloser()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    sqlite3* release()
    {
        sqlite3* result = db;
        db = nullptr;
        return result;
    }
};

// Keys the connection, pins the cipher, registers the collation and LIKE, and reads
// sqlite_master, which is where a wrong key or a damaged file shows.
void prepareConnection(sqlite3* db, const QByteArray& key)
{
    sqlite3_extended_result_codes(db, 1);
    int rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
    pinCipherSettings(db, QString());
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (const int rc = registerTextFunctions(db); rc != SQLITE_OK)
        throw engineError(db, rc);
    execRaw(db, "SELECT count(*) FROM sqlite_master");
    execRaw(db, "PRAGMA foreign_keys = ON");
    // EXTRA also syncs the folder when a commit deletes its journal: a commit is durable before
    // anything that follows it (a send file renamed into place) can outlive a power cut.
    execRaw(db, "PRAGMA synchronous = EXTRA");
    execRaw(db, "PRAGMA cache_size = -65536");
}

// Writes text as UTF-8 at `out`, which has room for three bytes per UTF-16 unit, and gives the
// end; nullptr for a text with a lone surrogate, which QString::toUtf8() writes its own way.
char* utf8Into(char* out, QStringView text)
{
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
            const char32_t codePoint = QChar::surrogateToUcs4(unit, units[++i]);
            *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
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
    char* next = nullptr;
    sqlite3_destructor_type lifetime = SQLITE_TRANSIENT;
};

int bindText(sqlite3_stmt* stmt, int index, const QString& text, TextSlots& place)
{
    if (place.next) {
        char* const start = place.next;
        if (char* const end = utf8Into(start, text)) {
            place.next = end;
            // Never a null pointer: an empty (even a null) QString binds "", not NULL.
            return sqlite3_bind_text(stmt, index, start, static_cast<int>(end - start), place.lifetime);
        }
    }
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, TextSlots& place)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString:
            rc = bindText(stmt, index, *static_cast<const QString*>(value.constData()), place);
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
            break;
        // The kinds a statement binds most, read in place.
        case QMetaType::Int:
            rc = sqlite3_bind_int64(stmt, index, value.value<int>());
            break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt, index, value.value<qlonglong>());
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
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt, index, value.value<double>());
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime:
        case QMetaType::QTime: {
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
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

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

struct StringViewHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace

// ---------------------------------------------------------------------------------------------

// A recordset's statement, and its place in the list of the connection's open recordsets: a
// list through the states themselves, so that opening and closing one allocates nothing.
struct Recordset::State
{
    sqlite3_stmt* stmt = nullptr;
    Database::Cache* cache = nullptr;
    bool eof = true;
    int columns = 0;
    State* previous = nullptr;
    State* next = nullptr;
};

struct Database::Cache
{
    QByteArray key;
    using Idle = std::unordered_map<std::string, std::vector<sqlite3_stmt*>, StringViewHash, std::equal_to<>>;
    Idle idle;
    std::size_t idleCount = 0;
    // The entry of idle last found for a text at a given address. The program's statements are
    // literals, found again by their address and one comparison instead of a hash of their text
    // (twice per statement run); a text met at an address that held another is looked up again.
    std::unordered_map<const char*, Idle::value_type*> byAddress;
    // The open recordsets, left at their end when the connection closes.
    Recordset::State* live = nullptr;
    // The texts of the statement being bound, as UTF-8.
    std::vector<char> texts;
    // States of closed recordsets, for the next ones: a lookup per row allocates none.
    std::vector<std::unique_ptr<Recordset::State>> spareStates;
    // Since when the statement running waits for another program's lock, and the lock of the
    // file (the connection's "in use" lock, if it has one) on which the wait is marked until the
    // statement returns (DatabaseFileLock::markWaiting).
    QElapsedTimer waiting;
    DatabaseFileLock* inUse = nullptr;
    bool waitMarked = false;

    void endWait()
    {
        if (waitMarked) {
            inUse->markWaiting(false);
            waitMarked = false;
        }
    }

    void addLive(Recordset::State* state)
    {
        state->next = live;
        if (live)
            live->previous = state;
        live = state;
    }

    void removeLive(Recordset::State* state)
    {
        if (state->previous)
            state->previous->next = state->next;
        else
            live = state->next;
        if (state->next)
            state->next->previous = state->previous;
        state->previous = state->next = nullptr;
    }

    ~Cache()
    {
        sodium_memzero(key.data(), static_cast<std::size_t>(key.size()));
    }

    Idle::value_type& entryFor(std::string_view sql)
    {
        const auto known = byAddress.find(sql.data());
        if (known != byAddress.end() && known->second->first == sql)
            return *known->second;
        auto found = idle.find(sql);
        if (found == idle.end())
            found = idle.emplace(std::string(sql), std::vector<sqlite3_stmt*>()).first;
        if (byAddress.size() >= kMaxKnownAddresses)
            byAddress.clear(); // texts built at run time would otherwise add addresses without end
        byAddress.insert_or_assign(sql.data(), &*found);
        return *found;
    }

    sqlite3_stmt* acquire(sqlite3* db, std::string_view sql) { return acquire(db, sql, entryFor(sql)); }

    sqlite3_stmt* acquire(sqlite3* db, std::string_view sql, Idle::value_type& entry)
    {
        if (!entry.second.empty()) {
            sqlite3_stmt* stmt = entry.second.back();
            entry.second.pop_back();
            --idleCount;
            return stmt;
        }
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
        endWait(); // reading the schema may have waited
        if (rc != SQLITE_OK)
            throw engineError(db, rc);
        if (!stmt)
            throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("La sentencia SQL está vacía."));
        const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
        if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
            sqlite3_finalize(stmt);
            throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("Se esperaba una sola sentencia SQL."));
        }
        return stmt;
    }

    std::unique_ptr<Recordset::State> newState()
    {
        if (spareStates.empty())
            return std::make_unique<Recordset::State>();
        std::unique_ptr<Recordset::State> state = std::move(spareStates.back());
        spareStates.pop_back();
        *state = Recordset::State();
        return state;
    }

    void keepState(std::unique_ptr<Recordset::State> state)
    {
        if (spareStates.size() < kMaxSpareStates)
            spareStates.push_back(std::move(state));
    }

    // Puts a statement back for the next use of the same SQL text, found by its text without
    // copying it.
    void release(sqlite3_stmt* stmt) { release(stmt, entryFor(std::string_view(sqlite3_sql(stmt)))); }

    // The same, when the entry of its text is at hand. Its values stay bound: every use binds
    // all of them again before it runs (bindAll checks their number), and a value bound in
    // place is never read by a statement that does not run.
    void release(sqlite3_stmt* stmt, Idle::value_type& entry)
    {
        sqlite3_reset(stmt);
        if (idleCount >= kMaxIdleStatements) {
            sqlite3_finalize(stmt);
            return;
        }
        entry.second.push_back(stmt);
        ++idleCount;
    }

    void finalizeAll()
    {
        while (Recordset::State* state = live) {
            removeLive(state);
            sqlite3_finalize(state->stmt);
            state->stmt = nullptr;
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
};

// ---------------------------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;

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
    m_state->cache->endWait();
    if (rc == SQLITE_ROW)
        return;
    m_state->eof = true;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt); // ends the read at once
        return;
    }
    sqlite3* db = sqlite3_db_handle(stmt);
    const AppError error = engineError(db, rc);
    sqlite3_reset(stmt);
    throw error;
}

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

qlonglong Recordset::integer(int index) const
{
    return static_cast<qlonglong>(sqlite3_column_int64(currentRow(index), index));
}

double Recordset::real(int index) const
{
    return sqlite3_column_double(currentRow(index), index);
}

std::string_view Recordset::utf8(int index) const
{
    sqlite3_stmt* stmt = currentRow(index);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
    if (!text)
        return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))};
}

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

qlonglong Recordset::integer(std::string_view name) const
{
    const QVariant value = field(name);
    if (value.isNull())
        return 0;
    return value.toLongLong();
}

// ---------------------------------------------------------------------------------------------

Database::Database(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path))
    , m_cache(std::make_unique<Cache>())
{
    sqlite3_busy_handler(m_db, &Database::waitForLock, m_cache.get());
}

Database::~Database()
{
    if (m_cache)
        m_cache->finalizeAll();
    if (m_db)
        sqlite3_close_v2(m_db);
}

int Database::waitForLock(void* cache, int attempts)
{
    Cache& self = *static_cast<Cache*>(cache);
    if (attempts == 0) {
        self.waiting.start();
        if (self.inUse && !self.waitMarked) {
            self.inUse->markWaiting(true);
            self.waitMarked = true;
        }
    }
    const qint64 left = kBusyTimeoutMs - self.waiting.elapsed();
    if (left <= 0)
        return 0;
    constexpr int kSteps = static_cast<int>(std::size(kBusyStepsMs));
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kBusyStepsMs[std::min(attempts, kSteps - 1)])));
    return 1;
}

void Database::letWaitingProgramsIn()
{
    if (!m_inUse)
        return;
    QElapsedTimer turn;
    turn.start();
    while (m_inUse->othersWaiting() && turn.elapsed() < kTurnMs)
        QThread::msleep(1);
}

std::unique_ptr<Database> Database::open(const QString& path, const QString& key)
{
    if (key.isEmpty()) // no key would read the file as plain, which it never is
        throw usageError(ErrorNumber::NotADatabase, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw usageError(ErrorNumber::DatabaseNotFound,
                         QStringLiteral("No se encuentra el fichero de base de datos: ") + path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteCloser closer{raw};
    if (rc != SQLITE_OK) {
        AppError error = engineError(raw, rc);
        if ((rc & 0xFF) == SQLITE_CANTOPEN && !QFileInfo::exists(path))
            error = AppError(ErrorNumber::DatabaseNotFound, QString(), error.description());
        throw error;
    }
    const QByteArray keyBytes = key.toUtf8();
    prepareConnection(raw, keyBytes);
    std::unique_ptr<Database> database(new Database(closer.release(), path));
    database->m_cache->key = keyBytes;
    return database;
}

std::unique_ptr<Database> Database::openInUse(const QString& path, const QString& key)
{
    std::unique_ptr<DatabaseFileLock> lock;
    if (QFileInfo(path).isFile())
        lock = DatabaseFileLock::shared(path);
    std::unique_ptr<Database> database = open(path, key);
    database->m_inUse = std::move(lock);
    database->m_cache->inUse = database->m_inUse.get();
    return database;
}

std::unique_ptr<Database> Database::create(const QString& path, const QString& key)
{
    if (key.isEmpty())
        throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("Una base de datos nueva necesita una clave."));
    if (path.isEmpty() || QFileInfo::exists(path))
        throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("El fichero ya existe: ") + path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteCloser closer{raw};
    if (rc != SQLITE_OK)
        throw engineError(raw, rc);
    const QByteArray keyBytes = key.toUtf8();
    prepareConnection(raw, keyBytes);
    std::unique_ptr<Database> database(new Database(closer.release(), path));
    database->m_cache->key = keyBytes;
    return database;
}

namespace {

// Statements whose texts would need more than this are bound through copies of their own, so
// that one long text does not keep a large buffer for the connection's life.
constexpr std::size_t kMaxTextBuffer = 64 * 1024;

void bindAll(sqlite3* db, sqlite3_stmt* stmt, std::span<const QVariant> params, std::vector<char>& buffer,
             sqlite3_destructor_type lifetime)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<std::size_t>(expected) != params.size())
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       QStringLiteral("La sentencia espera %1 valores y recibe %2.").arg(expected).arg(params.size()));
    std::size_t room = 1;
    for (const QVariant& value : params)
        if (value.typeId() == QMetaType::QString)
            room += 3 * static_cast<std::size_t>(static_cast<const QString*>(value.constData())->size());
    TextSlots place;
    if (room <= kMaxTextBuffer) {
        if (buffer.size() < room)
            buffer.resize(room);
        place = {buffer.data(), lifetime};
    }
    for (int i = 0; i < expected; ++i)
        bindValue(db, stmt, i + 1, params[i], place);
}

} // namespace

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
    if (state.eof)
        sqlite3_reset(stmt);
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
    return sqlite3_changes(m_db);
}

bool Database::hasRow(std::string_view sql, const QVariantList& params)
{
    return run(sql, valuesOf(params), true) == SQLITE_ROW;
}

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
    m_cache->release(stmt, entry);
    return rc;
}

void Database::executeScript(const QString& sql)
{
    const auto waited = qScopeGuard([this] { m_cache->endWait(); });
    execRaw(m_db, sql.toUtf8());
}

qlonglong Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

QString Database::integrityCheck()
{
    Recordset result = query("PRAGMA integrity_check");
    return result.eof() ? QStringLiteral("ok") : result.text(std::string_view("integrity_check"));
}

void Database::setExportPageLimitForTests(qint64 pages)
{
    s_exportPageLimit = pages;
}

void Database::exportTo(const QString& target)
{
    if (inTransaction())
        throw usageError(ErrorNumber::DatabaseGeneric,
                         QStringLiteral("No se puede copiar la base de datos con una transacción abierta."));
    if (target.isEmpty() || QFileInfo::exists(target))
        throw usageError(ErrorNumber::DatabaseGeneric, QStringLiteral("El fichero ya existe: ") + target);

    // The connection may not create files, so the (empty) target is made here; O_EXCL also
    // makes sure nothing already there is written over.
    const int empty = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (empty < 0)
        throw usageError(ErrorNumber::DatabaseGeneric,
                         QStringLiteral("No se puede crear el fichero ") + target + QStringLiteral(": ") + systemErrorText(errno));
    ::close(empty);
    const QString prefix = QString::fromLatin1(kExportSchema) + u'.';
    const auto waited = qScopeGuard([this] { m_cache->endWait(); });
    bool attached = false;
    try {
        execute("ATTACH DATABASE ? AS quelmar_export KEY ?", {target, m_cache->key});
        attached = true;
        pinCipherSettings(m_db, prefix);
        if (s_exportPageLimit > 0)
            execRaw(m_db, QStringLiteral("PRAGMA quelmar_export.max_page_count = %1").arg(s_exportPageLimit).toUtf8());
        qlonglong userVersion = 0;
        {
            Recordset version = query("PRAGMA main.user_version");
            if (!version.eof())
                userVersion = version.integer("user_version");
        }
        // Exclusive: nobody may change the source while it is copied.
        execRaw(m_db, "BEGIN EXCLUSIVE");
        execRaw(m_db, "SELECT sqlcipher_export('quelmar_export')");
        execRaw(m_db, QStringLiteral("PRAGMA quelmar_export.user_version = %1").arg(userVersion).toUtf8());
        execRaw(m_db, "COMMIT");
        execRaw(m_db, "DETACH DATABASE quelmar_export");
        attached = false;
    } catch (const AppError&) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (attached)
            sqlite3_exec(m_db, "DETACH DATABASE quelmar_export", nullptr, nullptr, nullptr);
        removeQuietly(target);
        removeQuietly(target + QStringLiteral("-journal"));
        throw;
    }
}

void Database::replaceContentWith(Database& source)
{
    if (inTransaction() || source.inTransaction())
        throw usageError(ErrorNumber::DatabaseGeneric,
                         QStringLiteral("No se puede copiar la base de datos con una transacción abierta."));
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!backup)
        throw engineError(m_db, sqlite3_errcode(m_db));
    const int stepped = sqlite3_backup_step(backup, -1);
    // A failure of the copy is this connection's error once finished; a busy file is not.
    const int finished = sqlite3_backup_finish(backup);
    if (finished != SQLITE_OK)
        throw engineError(m_db, finished);
    if (stepped != SQLITE_DONE)
        throw engineError(nullptr, stepped);
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db, Kind kind)
    : m_db(db)
    , m_level(db.m_transactionDepth)
    , m_kind(kind)
    , m_joined(db.m_transactionDepth > 0 && db.m_joinInner)
{
    if (m_level == 0)
        m_db.execute(kind == Kind::Read ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
    else if (!m_joined)
        m_db.execute("SAVEPOINT quelmar_tx");
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    --m_db.m_transactionDepth;
    if (m_joined) {
        m_db.m_joinedFailed = true;
        return;
    }
    sqlite3* db = m_db.m_db;
    if (m_level == 0) {
        // An engine error may already have rolled the whole transaction back.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (!sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK TO quelmar_tx", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE quelmar_tx", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_level == 0) {
        int moved = 0;
        if (m_kind == Kind::Write
            && sqlite3_file_control(m_db.m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            throw AppError(ErrorNumber::DatabaseGeneric, QString(), movedMessage(m_db.m_db));
        m_db.execute("COMMIT");
    } else if (!m_joined)
        m_db.execute("RELEASE quelmar_tx");
    m_done = true;
    --m_db.m_transactionDepth;
    if (m_level == 0)
        m_db.letWaitingProgramsIn();
}

JoinedTransactions::JoinedTransactions(Database& db)
    : m_db(db)
{
    m_db.m_joinInner = true;
    m_db.m_joinedFailed = false;
}

JoinedTransactions::~JoinedTransactions()
{
    m_db.m_joinInner = false;
    m_db.m_joinedFailed = false;
}

} // namespace platform
