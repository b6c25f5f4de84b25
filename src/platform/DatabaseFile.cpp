#include "platform/DatabaseFile.h"

#include "platform/AppError.h"
#include "platform/DatabaseErrors.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Symbolic links followed in a row before a path is taken as it stands (the system's own limit).
constexpr int kMaxLinks = 40;

// Paths may come with "\" as separator, as the configuration of before wrote them.
QString slashes(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

// The file the path leads to now; for a name that leads to no file, the place where it would be.
QString resolve(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString current = QFileInfo(slashes(path)).absoluteFilePath();
    for (int link = 0; link < kMaxLinks; ++link) {
        const QFileInfo info(current);
        const QString whole = info.canonicalFilePath();
        if (!whole.isEmpty())
            return whole;
        const QString target = info.isSymLink() ? info.symLinkTarget() : QString();
        if (target.isEmpty()) {
            const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
            return folder.isEmpty() ? current : QDir(folder).filePath(info.fileName());
        }
        current = target; // a link to a file that is not there yet
    }
    return current;
}

bool statOf(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// Whether the file has more than one hard link.
bool hasHardLinks(const QString& filePath)
{
    struct stat st {};
    return statOf(filePath, st) && st.st_nlink > 1;
}

// A database file is used under one name only: see the class comment.
void refuseHardLinks(const QString& filePath, const QString& outcome)
{
    if (hasHardLinks(filePath))
        throw AppError(ErrorNumber::DatabaseHasOtherNames, QString(), otherNamesMessage(filePath, outcome));
}

const QString& notOpened()
{
    static const QString outcome = QStringLiteral("No se ha abierto.");
    return outcome;
}

long numberOf(const std::error_code& code)
{
    switch (code.value()) {
    case ENOSPC:
        return ErrorNumber::DatabaseDiskFull;
    case EBUSY:
    case ETXTBSY:
        return ErrorNumber::DatabaseInUse;
    case ENOENT:
        return ErrorNumber::FileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrorNumber::PermissionDenied;
    default:
        return ErrorNumber::DatabaseGeneric;
    }
}

AppError fileError(const std::error_code& code, const QString& what)
{
    return AppError(numberOf(code), QString(), what + QStringLiteral(": ") + systemErrorText(code.value()));
}

// Puts `from` in the place of `to` in one step: `to` is at every moment either the old file or
// the new one.
void renameOver(const QString& from, const QString& to)
{
    std::error_code code;
    fs::rename(toFsPath(from), toFsPath(to), code);
    if (code)
        throw fileError(code, QStringLiteral("No se puede renombrar ") + from + QStringLiteral(" como ") + to);
    syncFolderOf(to);
}

void removeFile(const QString& path)
{
    std::error_code code;
    fs::remove(toFsPath(path), code);
    if (code)
        throw fileError(code, QStringLiteral("No se puede borrar ") + path);
}

// A name for a new scratch file beside `file`, held by no file: hidden, and unique, so that no
// file of the folder (a database or backup whose name looks like a scratch name) is ever taken
// for one.
QString newScratchBeside(const QString& file)
{
    const QFileInfo info(file);
    for (;;) {
        const QString name = QStringLiteral(".") + info.fileName() + u'.'
                             + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        const QString scratch = info.dir().filePath(name);
        if (!QFileInfo::exists(scratch) && !QFileInfo::exists(scratch + QStringLiteral("-journal")))
            return scratch;
    }
}

// Removes a scratch file this operation made, with its journal.
void removeOwnScratch(const QString& scratch)
{
    removeQuietly(scratch + QStringLiteral("-journal"));
    removeQuietly(scratch);
}

// Test seam: called with the compacted copy before it is checked.
std::function<void(const QString&)> s_compactedForTests;

// Copies the database at `source` into the file at `target`, which stays the same file.
void copyInto(const QString& source, const QString& target, const QString& key)
{
    const std::unique_ptr<Database> from = Database::open(source, key);
    const std::unique_ptr<Database> into = Database::open(target, key);
    into->replaceContentWith(*from);
}

} // namespace

DatabaseFile::DatabaseFile(const QString& path)
    : m_path(path)
    , m_filePath(resolve(path))
{
}

bool DatabaseFile::exists() const
{
    struct stat st {};
    return statOf(m_filePath, st) && S_ISREG(st.st_mode);
}

bool DatabaseFile::isWritable() const
{
    const auto writable = [](const QString& path) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
    };
    return exists() && writable(m_filePath) && writable(QFileInfo(m_filePath).absolutePath());
}

bool DatabaseFile::isSameFileAs(const DatabaseFile& other) const
{
    struct stat mine {};
    struct stat theirs {};
    if (statOf(m_filePath, mine) && statOf(other.m_filePath, theirs))
        return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
    return !m_filePath.isEmpty() && m_filePath == other.m_filePath;
}

bool DatabaseFile::hasOtherNames() const
{
    return QFileInfo(slashes(m_path)).isSymLink() || hasHardLinks(m_filePath);
}

void DatabaseFile::refuseHardLinks(const QString& outcome) const
{
    platform::refuseHardLinks(m_filePath, outcome);
}

std::unique_ptr<Database> DatabaseFile::open(const QString& key) const
{
    platform::refuseHardLinks(m_filePath, notOpened());
    return Database::open(m_filePath, key);
}

std::unique_ptr<Database> DatabaseFile::openInUse(const QString& key) const
{
    platform::refuseHardLinks(m_filePath, notOpened());
    return Database::openInUse(m_filePath, key);
}

std::unique_ptr<DatabaseFileLock> DatabaseFile::lockExclusive() const
{
    platform::refuseHardLinks(m_filePath, QStringLiteral("Se ha dejado como estaba."));
    return DatabaseFileLock::exclusive(m_filePath);
}

bool DatabaseFile::holdsCompleteDatabase(const QString& key) const
{
    try {
        const std::unique_ptr<Database> db = Database::open(m_filePath, key);
        if (db->integrityCheck() != QStringLiteral("ok"))
            return false;
        Recordset tables = db->query("SELECT count(*) AS Tablas FROM sqlite_master WHERE type = 'table'");
        return tables.integer("Tablas") > 0;
    } catch (const AppError&) {
        return false;
    }
}

QString DatabaseFile::compact(const QString& key, bool check) const
{
    const QString scratch = newScratchBeside(m_filePath);
    try {
        open(key)->exportTo(scratch);
        if (s_compactedForTests)
            s_compactedForTests(scratch);
        const std::unique_ptr<Database> compacted = Database::open(scratch, key);
        if (check) {
            const QString result = compacted->integrityCheck();
            if (result != QStringLiteral("ok"))
                throw AppError(ErrorNumber::NotADatabase, QString(),
                               QStringLiteral("La base de datos\r\n'") + m_filePath
                                   + QStringLiteral("'\r\nestá dañada y no se puede reparar: su copia reparada tampoco supera "
                                                    "la comprobación. Se ha dejado como estaba.\r\nDetalle: ")
                                   + result);
        }
        open(key)->replaceContentWith(*compacted);
    } catch (const AppError&) {
        removeOwnScratch(scratch);
        throw;
    }
    removeOwnScratch(scratch);
    return scratch;
}

QString DatabaseFile::copyTo(const DatabaseFile& target, const QString& key) const
{
    if (target.isSameFileAs(*this))
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       QStringLiteral("La copia no puede escribirse sobre la propia base de datos: ") + target.path());
    const QString scratch = newScratchBeside(target.filePath());
    try {
        open(key)->exportTo(scratch);
        target.takeFrom(scratch, key);
    } catch (const AppError&) {
        removeOwnScratch(scratch);
        throw;
    }
    // An older file copied into keeps its own permissions: no wider for others than the database's.
    struct stat mine {};
    struct stat copy {};
    constexpr mode_t kOthers = S_IRWXG | S_IRWXO;
    if (statOf(m_filePath, mine) && statOf(target.filePath(), copy) && (copy.st_mode & ~mine.st_mode & kOthers) != 0)
        ::chmod(QFile::encodeName(target.filePath()).constData(), copy.st_mode & ~(kOthers & ~mine.st_mode) & 07777);
    return scratch;
}

void DatabaseFile::takeFrom(const QString& source, const QString& key) const
{
    const DatabaseFile from(source);
    if (from.isSameFileAs(*this))
        return;
    // A symbolic link leads to whatever is at the resolved path; another hard link does not.
    if (hasHardLinks(m_filePath)) {
        copyInto(source, m_filePath, key);
        removeFile(slashes(source));
    } else {
        renameOver(slashes(source), m_filePath);
    }
}

void DatabaseFile::removeName() const
{
    removeFile(slashes(m_path));
}

void DatabaseFile::removeStaleScratch() const
{
    if (m_filePath.isEmpty())
        return;
    const QFileInfo info(m_filePath);
    // The names newScratchBeside() gives, and their journals; nothing else of the folder.
    const QRegularExpression scratchName(QStringLiteral("^\\.") + QRegularExpression::escape(info.fileName())
                                         + QStringLiteral("\\.[0-9a-z]{1,13}\\.tmp(-journal)?$"));
    const QDir folder = info.dir();
    bool removed = false;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        std::error_code code;
        if (scratchName.match(name).hasMatch() && fs::remove(toFsPath(folder.filePath(name)), code) && !code)
            removed = true;
    }
    if (removed)
        syncFolderOf(m_filePath);
}

void DatabaseFile::setCompactedHookForTests(std::function<void(const QString& scratch)> hook)
{
    s_compactedForTests = std::move(hook);
}

} // namespace platform
