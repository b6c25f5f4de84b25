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

namespace {

// ".<file name>[.<purpose>].lock" beside the database.
QString lockPath(const QString& databasePath, const QString& purpose)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(u'.' + info.fileName() + (purpose.isEmpty() ? QString() : u'.' + purpose)
                               + QStringLiteral(".lock"));
}

// Opens the lock file (read access is enough for flock, so users who share the folder share one
// lock file) and locks it as `operation` asks, waiting up to waitMs while another program holds
// it. Gives the locked descriptor; -1 when the file cannot be made or locked, with `busy` set
// when another program still held it.
int lockWaiting(const QString& path, int operation, int waitMs, bool& busy)
{
    busy = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    constexpr int kStepMs = 20;
    for (int waited = 0;; waited += kStepMs) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (waited >= waitMs) {
            busy = true;
            break;
        }
        ::usleep(kStepMs * 1000);
    }
    ::close(fd);
    return -1;
}

AppError inUseError(const QString& databasePath)
{
    return AppError(ErrorNumber::DatabaseInUse, QString(),
                    QStringLiteral("La base de datos está abierta en otro programa: ") + databasePath);
}

} // namespace

QString DatabaseFileLock::lockPathFor(const QString& databasePath)
{
    return lockPath(databasePath, {});
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::shared(const QString& databasePath)
{
    // A compaction holds the file for as long as it copies; a few seconds at most.
    constexpr int kCompactionWaitMs = 10000;
    bool busy = false;
    const int fd = lockWaiting(lockPathFor(databasePath), LOCK_SH, kCompactionWaitMs, busy);
    if (busy)
        throw inUseError(databasePath);
    return fd < 0 ? nullptr : std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusive(const QString& databasePath)
{
    bool busy = false;
    const int fd = lockWaiting(lockPathFor(databasePath), LOCK_EX, 0, busy);
    if (busy)
        throw inUseError(databasePath);
    return fd < 0 ? nullptr : std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
}

std::unique_ptr<DatabaseFileLock> DatabaseFileLock::exclusiveFor(const QString& databasePath, const QString& purpose,
                                                                int waitMs, bool& busy)
{
    const int fd = lockWaiting(lockPath(databasePath, purpose), LOCK_EX, waitMs, busy);
    return fd < 0 ? nullptr : std::unique_ptr<DatabaseFileLock>(new DatabaseFileLock(fd));
}

} // namespace platform
