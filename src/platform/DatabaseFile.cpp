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
#include <sys/file.h>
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

// A database file is used under one name only, and so is the journal beside it: see the class
// comment.
void refuseHardLinks(const QString& filePath, const QString& outcome)
{
    if (hasHardLinks(filePath))
        throw changeRefusedForOtherNames(filePath, outcome);
    if (journalHasOtherNames(filePath))
        throw openRefusedForJournalNames(filePath, outcome);
}

const QString& notOpened()
{
    static const QString outcome = QStringLiteral("No se ha abierto.");
    return outcome;
}

// What the work on the whole file says when it is refused: the file was open before.
const QString& leftAsItWas()
{
    static const QString outcome = QStringLiteral("Se ha dejado como estaba.");
    return outcome;
}

// The database opened for the work on the whole file.
std::unique_ptr<Database> openForWork(const QString& filePath, const QString& key)
{
    refuseHardLinks(filePath, leftAsItWas());
    return Database::open(filePath, key);
}

// The work on the whole file is done only under its exclusive lock.
void requireExclusive(const DatabaseFileLock& lock, const QString& filePath)
{
    if (!lock.isExclusiveOf(filePath))
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       QStringLiteral("La base de datos\r\n'") + filePath
                           + QStringLiteral("'\r\nsolo se compacta o se copia con su bloqueo exclusivo, que no se tiene."));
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

// Test seam: called with each file an operation has just written.
std::function<void(DatabaseFile::Step, const QString&)> s_stepForTests;

void stepDone(DatabaseFile::Step step, const QString& file)
{
    if (s_stepForTests)
        s_stepForTests(step, file);
}

void removeFile(const QString& path)
{
    std::error_code code;
    fs::remove(toFsPath(path), code);
    if (code)
        throw fileError(code, QStringLiteral("No se puede borrar ") + path);
}

// The hidden names of the files an operation writes beside `file`: the scratch copies that the
// engine writes (".tmp", swept under the database's lock) and the copies from another disk
// (".part", swept when no writer holds them). Unique, so that no file of the folder (a database
// or backup whose name looks like one) is ever taken for one.
const QString kScratchEnd = QStringLiteral(".tmp");
const QString kAcrossEnd = QStringLiteral(".part");

QString newNameBeside(const QString& file, const QString& end)
{
    const QFileInfo info(file);
    for (;;) {
        const QString name = QStringLiteral(".") + info.fileName() + u'.'
                             + QString::number(QRandomGenerator::global()->generate64(), 36) + end;
        const QString scratch = info.dir().filePath(name);
        if (!QFileInfo::exists(scratch) && !QFileInfo::exists(scratch + QStringLiteral("-journal")))
            return scratch;
    }
}

QString newScratchBeside(const QString& file)
{
    return newNameBeside(file, kScratchEnd);
}

// Matches the names newNameBeside(file, end) gives, and no other name of the folder.
QRegularExpression namesBeside(const QString& file, const QString& end, bool withJournal)
{
    return QRegularExpression(QStringLiteral("^\\.") + QRegularExpression::escape(QFileInfo(file).fileName())
                              + QStringLiteral("\\.[0-9a-z]{1,13}") + QRegularExpression::escape(end)
                              + (withJournal ? QStringLiteral("(-journal)?$") : QStringLiteral("$")));
}

// A descriptor closed, and a file not placed removed, however the copy ends.
struct CopyAcross
{
    int in = -1;
    int out = -1;
    QByteArray temporary;
    ~CopyAcross()
    {
        if (out >= 0) {
            if (!temporary.isEmpty())
                ::unlink(temporary.constData());
            ::close(out);
        }
        if (in >= 0)
            ::close(in);
    }
};

// Puts a whole copy of `from` in the place of `to`, on another disk: written beside `to` under a
// name of its own, held under flock so that no sweep takes it while it is written, made durable,
// then renamed over `to`.
void copyAcross(const QString& from, const QString& to)
{
    const auto failed = [&](int error) {
        return fileError(std::error_code(error, std::generic_category()),
                         QStringLiteral("No se puede copiar ") + from + QStringLiteral(" como ") + to);
    };
    CopyAcross copy;
    copy.in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    struct stat source {};
    if (copy.in < 0 || ::fstat(copy.in, &source) != 0)
        throw failed(errno);
    QString temporary;
    while (copy.out < 0) {
        temporary = newNameBeside(to, kAcrossEnd);
        const QByteArray name = QFile::encodeName(temporary);
        const int fd = createHeldFile(name, source.st_mode & 0666);
        if (fd < 0 && errno != EEXIST)
            throw failed(errno);
        if (fd >= 0) {
            copy.out = fd;
            copy.temporary = name;
        }
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(copy.in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw failed(errno);
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(copy.out, buffer + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throw failed(errno);
            }
            written += put;
        }
    }
    if (::fsync(copy.out) != 0)
        throw failed(errno);
    stepDone(DatabaseFile::Step::CopiedAcross, temporary);
    if (::rename(copy.temporary.constData(), QFile::encodeName(to).constData()) != 0)
        throw failed(errno);
    copy.temporary.clear();
    syncFolderOf(to);
}

// Puts `from` in the place of `to` in one step, and `from` is gone: `to` is at every moment
// either the old file or the new one.
void renameOver(const QString& from, const QString& to)
{
    std::error_code code;
    fs::rename(toFsPath(from), toFsPath(to), code);
    if (code.value() == EXDEV) {
        copyAcross(from, to);
        removeFile(from);
        return;
    }
    if (code)
        throw fileError(code, QStringLiteral("No se puede renombrar ") + from + QStringLiteral(" como ") + to);
    syncFolderOf(to);
}

// Removes a scratch file this operation made, with its journal.
void removeOwnScratch(const QString& scratch)
{
    removeQuietly(scratch + QStringLiteral("-journal"));
    removeQuietly(scratch);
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
    platform::refuseHardLinks(m_filePath, leftAsItWas());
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

QString DatabaseFile::compact(const QString& key, bool check, const DatabaseFileLock& lock) const
{
    requireExclusive(lock, m_filePath);
    const QString scratch = newScratchBeside(m_filePath);
    try {
        openForWork(m_filePath, key)->exportTo(scratch);
        stepDone(Step::Compacted, scratch);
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
        openForWork(m_filePath, key)->replaceContentWith(*compacted);
    } catch (const AppError&) {
        removeOwnScratch(scratch);
        throw;
    }
    removeOwnScratch(scratch);
    return scratch;
}

QString DatabaseFile::copyTo(const DatabaseFile& target, Role role, const QString& key, const DatabaseFileLock& lock) const
{
    requireExclusive(lock, m_filePath);
    if (target.isSameFileAs(*this))
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       QStringLiteral("La copia no puede escribirse sobre la propia base de datos: ") + target.path());
    // Beside the database, not the target: a killed copy leaves it where the sweep under the
    // database's lock finds it.
    const QString scratch = newScratchBeside(m_filePath);
    try {
        openForWork(m_filePath, key)->exportTo(scratch);
        stepDone(Step::Copied, scratch);
        target.takeFrom(scratch, role);
        stepDone(Step::Placed, target.filePath());
    } catch (const AppError&) {
        removeOwnScratch(scratch);
        throw;
    }
    return scratch;
}

void DatabaseFile::takeFrom(const QString& source, Role role) const
{
    const DatabaseFile from(source);
    if (from.isSameFileAs(*this))
        return;
    refuseNewFileBesideJournal(role);
    // A symbolic link leads to whatever is at the resolved path; another hard link keeps the file
    // it had. For a backup that is the previous backup, whole, whatever becomes of the new one.
    if (role == Role::Database)
        platform::refuseHardLinks(m_filePath, leftAsItWas());
    renameOver(slashes(source), m_filePath);
}

void DatabaseFile::refuseNewFileBesideJournal(Role role) const
{
    const bool fileHere = exists();
    const QString journal = QStringLiteral("-journal");
    for (const QString& name : {slashes(m_path), m_filePath}) {
        if (name.isEmpty() || !QFileInfo(name + journal).isFile())
            continue;
        // Opened by this name, a journal with other names is not played back, and undoes nothing.
        const bool otherNames = journalHasOtherNames(name);
        const QString itsNames = otherNames ? QStringLiteral("Ese diario ") + journalNamesText(name + journal) + QStringLiteral(". ")
                                            : QString();
        const QString besideIt = QStringLiteral("'\r\nporque junto a él está el diario de un cambio interrumpido ('") + name
                                 + journal + QStringLiteral("') del fichero que ")
                                 + (fileHere ? QStringLiteral("tiene") : QStringLiteral("tenía"))
                                 + QStringLiteral(" ese nombre: al abrir ")
                                 + (role == Role::Backup ? QStringLiteral("la copia") : QStringLiteral("la base de datos"))
                                 + QStringLiteral(", el cambio se desharía sobre ella y la dañaría. ") + itsNames;
        // The journal may be all that makes its file whole again: it is never to be deleted.
        if (role == Role::Backup)
            throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                           QStringLiteral("No se ha puesto la copia de seguridad con el nombre\r\n'") + name + besideIt
                               + QStringLiteral("Configure otro nombre para la copia de seguridad, o lleve ")
                               + (fileHere ? QStringLiteral("ese fichero con su diario") : QStringLiteral("ese diario"))
                               + QStringLiteral(" a otra carpeta, y vuelva a intentarlo. No borre el diario: sin él, ")
                               + (fileHere ? QStringLiteral("ese fichero") : QStringLiteral("el fichero del que es"))
                               + QStringLiteral(" se quedaría con el cambio a medias."));
        if (fileHere)
            throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                           QStringLiteral("No se ha puesto la base de datos con el nombre\r\n'") + name + besideIt
                               + (otherNames ? QStringLiteral("Lleve ese fichero con su diario a otra carpeta y vuelva a "
                                                              "intentarlo.")
                                             : QStringLiteral("Abra ese fichero con el programa, que deshará el cambio, o "
                                                              "llévelo con su diario a otra carpeta, y vuelva a intentarlo.")));
        const QString waiting = QStringLiteral("La base de datos no está en su nombre,\r\n'") + name
                                + QStringLiteral("'\r\ny junto a él espera el diario de un cambio suyo interrumpido ('") + name
                                + journal;
        if (otherNames)
            throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                           waiting + QStringLiteral("'), que ") + journalNamesText(name + journal)
                               + QStringLiteral(". No se ha puesto ninguna base de datos nueva con ese nombre: el cambio "
                                                "se desharía sobre ella. Tampoco se abrirá ahí el fichero de la base de datos "
                                                "mientras el diario tenga otros nombres: el cambio puede haberse deshecho ya "
                                                "por otro de ellos, y deshacerlo otra vez borraría lo guardado después. Abra "
                                                "el fichero por el nombre que tiene junto a otro nombre de este diario, tras "
                                                "borrar los demás nombres del diario, también este."));
        throw AppError(ErrorNumber::DatabaseGeneric, QString(),
                       waiting
                           + QStringLiteral("'). No se ha puesto ninguna base de datos nueva con ese nombre: el cambio se "
                                            "desharía sobre ella. Vuelva a poner el fichero de la base de datos con ese "
                                            "nombre e inicie de nuevo el programa, que deshará el cambio."));
    }
}

void DatabaseFile::removeName() const
{
    removeFile(slashes(m_path));
}

void DatabaseFile::removeStaleScratch(const DatabaseFileLock& lock) const
{
    requireExclusive(lock, m_filePath);
    const QFileInfo info(m_filePath);
    // The names newScratchBeside() gives, and their journals; nothing else of the folder.
    const QRegularExpression scratchName = namesBeside(m_filePath, kScratchEnd, true);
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

void DatabaseFile::removeStaleCopiesAcross() const
{
    if (m_filePath.isEmpty())
        return;
    const QRegularExpression copyName = namesBeside(m_filePath, kAcrossEnd, false);
    const QDir folder = QFileInfo(m_filePath).dir();
    bool removed = false;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!copyName.match(name).hasMatch())
            continue;
        if (removeUnheldFile(QFile::encodeName(folder.filePath(name))))
            removed = true;
    }
    if (removed)
        syncFolderOf(m_filePath);
}

void DatabaseFile::setStepHookForTests(std::function<void(Step, const QString& file)> hook)
{
    s_stepForTests = std::move(hook);
}

} // namespace platform
