#include "seqimport/FicheroDisenador.h"
#include "seqimport/PlantillaSecuencial.h"

#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>

QStringList LeerLineasPlantilla(const QString& strRuta, const QString& strFuente)
{
    QFile archivo(strRuta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw AppError(archivo.exists() ? ErrorNumber::PermissionDenied : ErrorNumber::FileNotFound, strFuente,
                       archivo.errorString());
    return CodePage::linesFromWindows1252(archivo.readAll());
}

void EscribirArchivoEntero(const QString& strRuta, const QByteArray& contenido, const QString& strFuente)
{
    QSaveFile archivo(strRuta);
    if (!archivo.open(QIODevice::WriteOnly))
        throw AppError(ErrorNumber::PermissionDenied, strFuente, archivo.errorString());
    if (archivo.write(contenido) != contenido.size()) {
        const QString error = archivo.errorString();
        archivo.cancelWriting();
        throw AppError(ErrorNumber::DiskFull, strFuente, error);
    }
    if (!archivo.commit())
        throw AppError(ErrorNumber::PermissionDenied, strFuente, archivo.errorString());
}

void EscribirLineasPlantilla(const QString& strRuta, const QStringList& lineas, const QString& strFuente)
{
    QByteArray contenido;
    for (const QString& linea : lineas) {
        contenido += CodePage::toWindows1252(linea);
        contenido += "\r\n";
    }
    EscribirArchivoEntero(strRuta, contenido, strFuente);
}
