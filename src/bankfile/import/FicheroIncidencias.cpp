/*
 * Names the incidence file of an import and looks after the record of its folder.
 * PrepararCarpetaIncidencias sweeps and records, OlvidarCarpetaIncidencias takes the id it gave,
 * and BarrerCarpetasIncidencias goes through the records left over. Database failures are
 * swallowed here, so this bookkeeping does not stop an import.
 */
#include "bankfile/import/FicheroIncidencias.h"

#include "bankfile/export/FicheroBanco.h"
#include "bankfile/import/CIncidenciasEnCursoDB.h"
#include "platform/AppError.h"

#include <QFileInfo>

#include <utility>

QString strFicheroIncidencias(const QString& strFichero)
{
    const QString nombre = QFileInfo(strFichero).fileName();
    const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts the name, not an extension: ".datos" becomes ".datos.err".
    if (punto > 0) {
        const QString cambiado = strFichero.left(strFichero.size() - (nombre.size() - punto - 1)) + QStringLiteral("err");
        if (cambiado != strFichero)
            return cambiado;
    }
    return strFichero + QStringLiteral(".err");
}

qint64 PrepararCarpetaIncidencias(const QString& strIncidencias, const QString& strImportado)
{
    const QString strCarpeta = QFileInfo(strIncidencias).absolutePath();
    FicheroBanco::BorrarTemporales(strCarpeta, strImportado);
    try {
        return CIncidenciasEnCursoDB().Anotar(strCarpeta);
    } catch (const AppError&) {
        // SQLite numbers these records from 1, so 0 is free to mean that there is nothing to
        // forget.
        return 0;
    }
}

void OlvidarCarpetaIncidencias(qint64 lngId)
{
    if (lngId == 0)
        return;
    try {
        CIncidenciasEnCursoDB().Olvidar(lngId);
    } catch (const AppError&) {
        // The next start sweeps the folder and forgets it.
    }
}

void BarrerCarpetasIncidencias()
{
    QList<CarpetaIncidencias> carpetas;
    try {
        carpetas = CIncidenciasEnCursoDB().Carpetas();
    } catch (const AppError&) {
        return; // the next start tries again
    }
    for (const CarpetaIncidencias& c : std::as_const(carpetas)) {
        if (!QFileInfo(c.Carpeta).isDir())
            continue;
        FicheroBanco::BorrarTemporales(c.Carpeta);
        // Listed again after the sweep, because a file still held keeps the record for another
        // start.
        if (FicheroBanco::Temporales(c.Carpeta).isEmpty())
            OlvidarCarpetaIncidencias(c.Id);
    }
}
