// The lock file beside a database, by which programs sharing its folder keep out of each other's way.
#include "platform/Database.h"

#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

DatabaseFileLock::DatabaseFileLock(int fd)
    : m_fd(fd)
{
}

DatabaseFileLock::~DatabaseFileLock()
{
    ::close(m_fd); // releases the lock
}

QString DatabaseFileLock::lockPathFor(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".lock"));
}

namespace {

// The lock file opened for locking (read access is enough for flock, so users who share the
// folder share one lock file); -1 when it cannot be made.
int openLockFile(const QString& lockPath)
{
    const QByteArray path = QFile::encodeName(lockPath);
    return ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
}

AppError inUseError(const QString& databasePath)
{
    return AppError(ErrorNumber::DatabaseInUse, QString(),
                    QStringLiteral("La base de datos está abierta en otro programa: ") + databasePath);
}

} // namespace

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::shared(const QString& databasePath)
{
    const int fd = openLockFile(lockPathFor(databasePath));
    if (fd < 0)
        return nullptr;
    // A compaction holds the file for as long as it copies; a few seconds at most.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            return std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return nullptr;
        }
        ::usleep(50000);
    }
    ::close(fd);
    throw inUseError(databasePath);
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusive(const QString& databasePath)
{
    const int fd = openLockFile(lockPathFor(databasePath));
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
    const int failure = errno;
    ::close(fd);
    if (failure == EWOULDBLOCK)
        throw inUseError(databasePath);
    return nullptr;
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusiveFor(const QString& databasePath, const QString& purpose,
                                                                int waitMs, bool& busy)
{
    busy = false;
    const QFileInfo info(databasePath);
    const int fd = openLockFile(info.dir().filePath(u'.' + info.fileName() + u'.' + purpose + QStringLiteral(".lock")));
    if (fd < 0)
        return nullptr;
    constexpr int kStepMs = 20;
    for (int waited = 0;; waited += kStepMs) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return nullptr;
        }
        if (waited >= waitMs)
            break;
        ::usleep(kStepMs * 1000);
    }
    ::close(fd);
    busy = true;
    return nullptr;
}

} // namespace platform
