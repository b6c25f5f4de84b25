// Work on the whole database file: a copy into a new file, a content replaced, a check.
#define SQLITE_HAS_CODEC
#include <sqlite3.h>

#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/DatabaseInternal.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The name the export target gets while attached.
constexpr const char* kExportSchema = "quelmar_export";

// Test seam: the most pages a file written by exportTo may grow to (0: no limit), so that tests
// meet a full disk where the engine itself reports it.
qint64 s_exportPageLimit = 0;

// The pages a step of replaceContentWith copies (of 1 KiB): a few milliseconds of work between
// two looks at the file's names.
constexpr int kPagesPerCopyStep = 1024;

// Test seam: called between the steps of replaceContentWith.
std::function<void()> s_copyStepForTests;

// What a whole-file copy refused on its way says of the file.
QString leftAsItWas()
{
    return QStringLiteral("Se ha dejado como estaba.");
}

} // namespace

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
    // makes sure nothing already there is written over. The copy is never more open to others
    // than the database file (a backup of a private file stays private), and the umask narrows it.
    struct stat source {};
    const mode_t others = ::stat(QFile::encodeName(m_path).constData(), &source) == 0 ? (source.st_mode & 0066) : 0;
    const mode_t mode = S_IRUSR | S_IWUSR | others;
    const int empty = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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

void Database::setCopyStepHookForTests(std::function<void()> hook)
{
    s_copyStepForTests = std::move(hook);
}

void Database::replaceContentWith(Database& source)
{
    if (inTransaction() || source.inTransaction())
        throw usageError(ErrorNumber::DatabaseGeneric,
                         QStringLiteral("No se puede copiar la base de datos con una transacción abierta."));
    sqlite3_backup* backup = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!backup)
        throw engineError(m_db, sqlite3_errcode(m_db));
    // The copy commits in its last step, where no commit hook sees it: the file's names are
    // looked at before every step, and a copy into a file that moved, or that has another name,
    // stops before it commits. The first step copies nothing: it takes the locks.
    std::optional<Cache::Names> stopped;
    int stepped = sqlite3_backup_step(backup, 0);
    while (stepped == SQLITE_OK) {
        if (s_copyStepForTests)
            s_copyStepForTests();
        if (const Cache::Names now = m_cache->names(); now != Cache::Names::One) {
            stopped = now;
            break;
        }
        stepped = sqlite3_backup_step(backup, kPagesPerCopyStep);
    }
    // A failure of the copy is this connection's error once finished; a busy file is not.
    const int finished = sqlite3_backup_finish(backup);
    // The refusal is told once the copy is rolled back: until then the copy's own journal lies
    // beside the file, and would be taken for an interrupted change.
    if (stopped == Cache::Names::Moved)
        throw changeRefusedForMove(QString::fromUtf8(m_cache->filePath), leftAsItWas());
    if (stopped)
        throw changeRefusedForOtherNames(QString::fromUtf8(m_cache->filePath), leftAsItWas());
    if (finished != SQLITE_OK)
        throw engineError(m_db, finished);
    if (stepped != SQLITE_DONE)
        throw engineError(nullptr, stepped);
}

} // namespace platform
