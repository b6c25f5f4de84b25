/*
 * Picks the folder from the environment, an empty QUELMAR_HOME counting as unset.
 */
#include "core/CarpetaInstalacion.h"

#include <QDir>

QString strCarpetaInstalacion()
{
    const QString home = qEnvironmentVariable("QUELMAR_HOME");
    if (!home.isEmpty())
        return home;
    return QDir::home().filePath(QStringLiteral(".local/share/quelmar"));
}
