// The locks by which programs sharing a database file keep out of each other's way, taken on a
// byte range of the file itself.
#include "platform/Database.h"

#include "platform/AppError.h"
#include "platform/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// SQLite locks the byte at 1 GiB and the 511 bytes after it (pending, reserved, shared), whatever
// the size of the file, and never any other byte; these lie past them.
constexpr qint64 kInUseByte = 0x40000000LL + 1024;
constexpr qint64 kExportsByte = kInUseByte + 1;
constexpr qint64 kWaitingByte = kExportsByte + 1;

constexpr int kStepMs = 20;
// A file replaced while it is being locked is locked again where it is now, a few times at most.
constexpr int kAttempts = 8;

struct FileId
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}

// A descriptor of a database file whose lock was released, waiting for the next lock of the file.
struct Parked
{
    FileId id;
    int fd;
    bool writable;
    QByteArray path;
};

// Never destroyed: a connection held in a global may release its lock after the other
// globals have gone.
struct Pool
{
    std::mutex mutex;
    std::vector<Parked> parked;
};
Pool& pool()
{
    static Pool* const instance = new Pool;
    return *instance;
}

QString reasonFor(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("No existe.");
    case EACCES:
    case EPERM:
        return QStringLiteral("No tiene permiso para abrirlo.");
    case EROFS:
    case EBADF:
        return QStringLiteral("No se puede abrir para escritura.");
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("Su sistema de ficheros no admite bloqueos.");
    case ELOOP:
        return QStringLiteral("Es un enlace simbólico que no lleva a ningún fichero.");
    default:
        return systemErrorText(error);
    }
}

// Why a file that exists cannot be opened for writing: one that can still be read is protected
// against writing, as the database's own refusal of a write says.
QString reasonForWriting(const QByteArray& encoded, int error)
{
    if ((error == EACCES || error == EPERM) && ::faccessat(AT_FDCWD, encoded.constData(), R_OK, AT_EACCESS) == 0)
        return QStringLiteral("Está protegido contra escritura.");
    return reasonFor(error);
}

[[noreturn]] void unavailable(const QString& path, const QString& reason)
{
    throw AppError(ErrorNumber::LockUnavailable, QString(),
                   QStringLiteral("No se puede tomar el bloqueo de la base de datos\r\n'") + path + QStringLiteral("'\r\n")
                       + reason);
}

const QString& notARegularFile()
{
    static const QString reason = QStringLiteral("No es un fichero de base de datos: en su lugar hay una carpeta, un FIFO "
                                                 "u otro tipo de fichero.");
    return reason;
}

// Whether the path names the file now.
bool stillAt(const QByteArray& path, const FileId& id)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && idOf(st) == id;
}

// Closes the parked descriptors of files no longer at their path: a file replaced or removed
// keeps no connection of this program (compaction closes them first), so no lock of SQLite's is
// dropped with them.
void closeDeparted()
{
    std::erase_if(pool().parked, [](const Parked& parked) {
        if (stillAt(parked.path, parked.id))
            return false;
        ::close(parked.fd);
        return true;
    });
}

std::optional<Parked> takeParked(const FileId& id, bool write)
{
    for (auto it = pool().parked.begin(); it != pool().parked.end(); ++it) {
        if (it->id == id && (it->writable || !write)) {
            Parked parked = *it;
            pool().parked.erase(it);
            return parked;
        }
    }
    return std::nullopt;
}

void park(int fd, const FileId& id, bool writable, const QByteArray& path)
{
    pool().parked.push_back({id, fd, writable, path});
}

struct flock rangeAt(short type, qint64 offset)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = 1;
    return range;
}

bool setLock(int fd, short type, qint64 offset)
{
    struct flock range = rangeAt(type, offset);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

struct Opened
{
    int fd = -1;
    FileId id;
    bool writable = false;
};

// A descriptor of the regular file at the path: a parked one of the same file, or a new one
// (never blocking on a FIFO or a device). Raises LockUnavailable when what stands there is not
// a regular file or cannot be opened.
Opened openFile(const QString& path, const QByteArray& encoded, bool write)
{
    struct stat st {};
    if (::stat(encoded.constData(), &st) != 0)
        unavailable(path, reasonFor(errno));
    if (!S_ISREG(st.st_mode))
        unavailable(path, notARegularFile());
    Opened opened{-1, idOf(st), false};
    if (const std::optional<Parked> parked = takeParked(opened.id, write))
        return {parked->fd, parked->id, parked->writable};
    constexpr int kFlags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    opened.fd = ::open(encoded.constData(), O_RDWR | kFlags);
    opened.writable = opened.fd >= 0;
    if (opened.fd < 0 && !write && (errno == EACCES || errno == EROFS || errno == EPERM))
        opened.fd = ::open(encoded.constData(), O_RDONLY | kFlags);
    if (opened.fd < 0)
        unavailable(path, write ? reasonForWriting(encoded, errno) : reasonFor(errno));
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened.fd); // not a database: no lock of SQLite's is on it
        unavailable(path, notARegularFile());
    }
    opened.id = idOf(st);
    return opened;
}

// Locks `offset` of the database file at the path as `type` asks, waiting up to waitMs while
// another holder has it. Gives the locked descriptor, or -1 with `busy` when the wait ran out.
int lockWaiting(const QString& path, short type, qint64 offset, int waitMs, bool& busy)
{
    busy = false;
    const QByteArray encoded = QFile::encodeName(path);
    const bool write = type == F_WRLCK;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Opened opened;
        {
            const std::lock_guard guard(pool().mutex);
            closeDeparted();
            opened = openFile(path, encoded, write);
        }
        int waited = 0;
        while (!setLock(opened.fd, type, offset)) {
            const int error = errno;
            if (error != EAGAIN && error != EACCES && error != EINTR) {
                const std::lock_guard guard(pool().mutex);
                park(opened.fd, opened.id, opened.writable, encoded);
                unavailable(path, reasonFor(error));
            }
            if (error != EINTR) {
                if (waited >= waitMs) {
                    const std::lock_guard guard(pool().mutex);
                    park(opened.fd, opened.id, opened.writable, encoded);
                    busy = true;
                    return -1;
                }
                ::usleep(kStepMs * 1000);
                waited += kStepMs;
            }
        }
        if (stillAt(encoded, opened.id))
            return opened.fd;
        // Replaced while it was being locked: the lock goes to the file that is there now.
        setLock(opened.fd, F_UNLCK, offset);
        const std::lock_guard guard(pool().mutex);
        park(opened.fd, opened.id, opened.writable, encoded);
    }
    unavailable(path, QStringLiteral("El fichero se sustituye continuamente."));
}

AppError inUseError(const QString& databasePath)
{
    return AppError(ErrorNumber::DatabaseInUse, QString(),
                    QStringLiteral("La base de datos está abierta en otro programa: ") + databasePath);
}

} // namespace

DatabaseFileLock::DatabaseFileLock(int fd, qint64 offset, QString path, bool exclusive)
    : m_fd(fd)
    , m_offset(offset)
    , m_path(std::move(path))
    , m_exclusive(exclusive)
{
}

DatabaseFileLock::~DatabaseFileLock()
{
    setLock(m_fd, F_UNLCK, m_offset);
    struct stat st {};
    const std::lock_guard guard(pool().mutex);
    const QByteArray encoded = QFile::encodeName(m_path);
    if (::fstat(m_fd, &st) == 0 && stillAt(encoded, idOf(st))) {
        park(m_fd, idOf(st), (::fcntl(m_fd, F_GETFL) & O_ACCMODE) == O_RDWR, encoded);
        return;
    }
    ::close(m_fd);
    closeDeparted();
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::shared(const QString& databasePath)
{
    // A compaction holds the file for as long as it copies; a few seconds at most.
    constexpr int kCompactionWaitMs = 10000;
    bool busy = false;
    int fd = -1;
    try {
        fd = lockWaiting(databasePath, F_RDLCK, kInUseByte, kCompactionWaitMs, busy);
    } catch (const AppError&) {
        return nullptr;
    }
    // Only a program that replaces the file holds it exclusively: the exit compaction, above all.
    if (busy)
        throw AppError(ErrorNumber::DatabaseInUse, QString(),
                       QStringLiteral("Otro programa está compactando la base de datos o haciendo una copia de seguridad "
                                      "de ella:\r\n'")
                           + databasePath + QStringLiteral("'\r\nVuelva a intentarlo cuando termine."));
    return std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd, kInUseByte, databasePath, false));
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusive(const QString& databasePath)
{
    bool busy = false;
    const int fd = lockWaiting(databasePath, F_WRLCK, kInUseByte, 0, busy);
    if (busy)
        throw inUseError(databasePath);
    return std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd, kInUseByte, databasePath, true));
}

void DatabaseFileLock::markWaiting(bool waiting)
{
    setLock(m_fd, waiting ? F_RDLCK : F_UNLCK, kWaitingByte);
}

bool DatabaseFileLock::othersWaiting() const
{
    struct flock range = rangeAt(F_WRLCK, kWaitingByte);
    return ::fcntl(m_fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool DatabaseFileLock::isExclusiveOf(const QString& filePath) const
{
    struct stat held {};
    return m_exclusive && m_offset == kInUseByte && ::fstat(m_fd, &held) == 0
           && stillAt(QFile::encodeName(filePath), idOf(held));
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusiveFor(const QString& databasePath, Work work, int waitMs)
{
    const qint64 offset = [work] {
        switch (work) {
        case Work::Exports:
            break;
        }
        return kExportsByte;
    }();
    bool busy = false;
    const int fd = lockWaiting(databasePath, F_WRLCK, offset, waitMs, busy);
    return busy ? nullptr : std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd, offset, databasePath, true));
}

} // namespace platform
