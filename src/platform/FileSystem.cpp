#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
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

void syncFolderOf(const QString& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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
    case EIO:
        return QStringLiteral("Error de E/S en el dispositivo.");
    default:
        return QStringLiteral("Error del sistema %1.").arg(error);
    }
}

} // namespace platform
