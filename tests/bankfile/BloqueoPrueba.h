#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Whether another holder has the file locked (flock), asked from an open file description of
// its own.
inline bool bloqueado(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ocupado = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return ocupado;
}
