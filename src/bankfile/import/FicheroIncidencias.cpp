#include "bankfile/import/FicheroIncidencias.h"

#include <QFileInfo>

QString strFicheroIncidencias(const QString& strFichero)
{
    const QString nombre = QFileInfo(strFichero).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto > 0) {
        const QString cambiado = strFichero.left(strFichero.size() - (nombre.size() - punto - 1)) + QStringLiteral("err");
        if (cambiado != strFichero)
            return cambiado;
    }
    return strFichero + QStringLiteral(".err");
}
