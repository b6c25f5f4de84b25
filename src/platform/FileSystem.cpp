/*
 * Creates, checks and removes files through open descriptors, and words system errors for the
 * user. Writers and sweeps cooperate through flock: createHeldFile locks a file as soon as it
 * exists, and removeFileIf deletes a file after taking the same lock. Between opening a file and
 * locking it the name may pass to another file, so both compare the two with isOpenFileAt after
 * locking. The lock is advisory, so it works between programs that follow the same steps.
 */
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

std::filesystem::path toFsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

void removeQuietly(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove(toFsPath(path), ignored);
}

bool isOpenFileAt(const QByteArray& path, int fd)
{
    struct stat opened {};
    struct stat named {};
    // Device and inode are compared together because inode numbers repeat from one file system to
    // another.
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

int createHeldFile(const QByteArray& path, mode_t mode)
{
    // O_EXCL makes open fail with EEXIST for a name already taken, even by a symbolic link.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because unlink and close may overwrite it.
        const int error = errno;
        // Another program's sweep holds it, to remove it: its name is no longer this writer's.
        if (error != EWOULDBLOCK)
            ::unlink(path.constData());
        ::close(fd);
        // Reported as a taken name, so that the caller tries another one instead of giving up.
        errno = error == EWOULDBLOCK ? EEXIST : error;
        return -1;
    }
    // A sweep that locked the new file first has removed it, or is about to.
    if (!isOpenFileAt(path, fd)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    // The lock lives as long as the descriptor: closing it lets a sweep remove the file.
    return fd;
}

bool removeUnheldFile(const QByteArray& path)
{
    return removeFileIf(path) == FileRemoval::Removed;
}

FileRemoval removeFileIf(const QByteArray& path, const std::function<bool(int fd)>& accept)
{
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps the open from waiting
    // on a pipe without a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileRemoval::Missing;
        return errno == ELOOP ? FileRemoval::NotAFile : FileRemoval::Failed;
    }
    // The steps run in a lambda so that each outcome passes through the one close below, which
    // also drops the lock.
    const auto removal = [&] {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return FileRemoval::Failed;
        if (!S_ISREG(st.st_mode))
            return FileRemoval::NotAFile;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return FileRemoval::Failed;
        // The name is checked after accept, which may take long to read the file, so that a file
        // renamed into its place meanwhile is not the one removed.
        if ((accept && !accept(fd)) || !isOpenFileAt(path, fd))
            return FileRemoval::NotAccepted;
        return ::unlink(path.constData()) == 0 ? FileRemoval::Removed : FileRemoval::Failed;
    }();
    ::close(fd);
    return removal;
}

void syncFolderOf(const QString& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

namespace {
int s_fingerprintFailure = 0;
}

void setFingerprintFailureForTests(int error)
{
    s_fingerprintFailure = error;
}

std::optional<FileFingerprint> fingerprintOf(int fd)
{
    if (s_fingerprintFailure != 0) {
        // Callers read errno after an empty result, as they would after a failed fstat.
        errno = s_fingerprintFailure;
        return std::nullopt;
    }
    struct stat datos {};
    if (::fstat(fd, &datos) != 0)
        return std::nullopt;
    FileFingerprint huella;
    huella.device = static_cast<quint64>(datos.st_dev);
    huella.inode = static_cast<quint64>(datos.st_ino);
    huella.size = static_cast<qint64>(datos.st_size);
    huella.modifiedSeconds = static_cast<qint64>(datos.st_mtim.tv_sec);
    huella.modifiedNanoseconds = static_cast<qint64>(datos.st_mtim.tv_nsec);
    huella.changedSeconds = static_cast<qint64>(datos.st_ctim.tv_sec);
    huella.changedNanoseconds = static_cast<qint64>(datos.st_ctim.tv_nsec);
    return huella;
}

bool FileFingerprint::sameButForChangeTime(const FileFingerprint& other) const
{
    // The change time is left out because a rename or a change of permissions moves it while the
    // bytes stay the same.
    return device == other.device && inode == other.inode && size == other.size && modifiedSeconds == other.modifiedSeconds
           && modifiedNanoseconds == other.modifiedNanoseconds;
}

QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("No queda espacio en el disco.");
    case EACCES:
    case EPERM:
        return QStringLiteral("No tiene permiso.");
    case EROFS:
        return QStringLiteral("El disco está protegido contra escritura.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("No existe.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Está en uso.");
    case EEXIST:
        return QStringLiteral("Ya existe.");
    case EXDEV:
        return QStringLiteral("Está en otro disco.");
    case EISDIR:
        return QStringLiteral("Es una carpeta.");
    case EIO:
        return QStringLiteral("Error de E/S en el dispositivo.");
    default:
        return QStringLiteral("Error del sistema %1.").arg(error);
    }
}

QString fileErrorText(const QFileDevice& file, int error)
{
    if (error != 0)
        return systemErrorText(error);
    const QFileInfo info(file.fileName());
    // A folder also exists, so it is tested before the missing file; a path that is there and is
    // no folder is left with the general device error.
    if (info.isDir())
        return systemErrorText(EISDIR);
    if (!info.exists())
        return systemErrorText(ENOENT);
    return systemErrorText(EIO);
}

} // namespace platform
