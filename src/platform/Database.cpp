// The connection to an encrypted database file: opened or created, keyed and set up alike.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseInternal.h"
#include "platform/SqliteTextFunctions.h"

#include <QByteArray>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

namespace {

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

} // namespace

void pinCipherSettings(sqlite3* db, const QString& schemaPrefix)
{
    for (const char* pragma : kCipherSettings)
        execRaw(db, QString::fromLatin1(pragma).arg(schemaPrefix).toUtf8());
}

Database::Database(sqlite3* db, QString path)
    : m_db(db)
    , m_path(std::move(path))
    , m_cache(std::make_unique<Cache>())
{
    sqlite3_busy_handler(m_db, &Database::waitForLock, m_cache.get());
    const char* opened = sqlite3_db_filename(m_db, "main");
    m_cache->filePath = QByteArray(opened ? opened : "");
    struct stat st {};
    if (!m_cache->filePath.isEmpty() && ::stat(m_cache->filePath.constData(), &st) == 0) {
        m_cache->fileDevice = st.st_dev;
        m_cache->fileInode = st.st_ino;
        m_cache->fileKnown = true;
    }
    sqlite3_commit_hook(m_db, &Database::refuseCommitElsewhere, m_cache.get());
}

Database::Cache::Names Database::Cache::names() const
{
    struct stat st {};
    if (!fileKnown)
        return Names::One;
    if (::stat(filePath.constData(), &st) != 0 || st.st_dev != fileDevice || st.st_ino != fileInode)
        return Names::Moved;
    return st.st_nlink > 1 ? Names::Others : Names::One;
}

int Database::refuseCommitElsewhere(void* cache)
{
    return static_cast<const Cache*>(cache)->names() == Cache::Names::One ? 0 : 1;
}

Database::~Database()
{
    if (m_cache)
        m_cache->finalizeAll();
    if (m_db)
        sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> Database::open(const QString& path, const QString& key)
{
    if (key.isEmpty()) // no key would read the file as plain, which it never is
        throw usageError(ErrorNumber::NotADatabase, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw usageError(ErrorNumber::DatabaseNotFound,
                         QStringLiteral("No se encuentra el fichero de base de datos: ") + path);
    // The engine plays a journal back at the first read, by the name the file is opened with.
    if (journalHasOtherNames(path))
        throw openRefusedForJournalNames(path, QStringLiteral("No se ha abierto."));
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

} // namespace platform
